// Rolling: up to three rolls a turn, each animated over ten frames.
#include "Form1.h"

#include "Conversions.h"
#include "Module1.h"
#include "Scoring.h"

void Form1::cmdRoll_Click()
{
    const std::int16_t r = RollNumber;
    if (r == 1 || r == 2) {
        RollNumber = std::int16_t(r + 1);
        cmdRoll.Caption = "Roll [" + NumberText(4 - RollNumber) + "]";
        cmdRoll.Enabled = false;
        for (int k = 1; k <= 5; ++k)
            chkHold(k).Enabled = false;
        categoryPass();
        // Row 11 is disabled after the pass only when it is committed.
        if (chkBonusPentaro.Value() == 0 && !chkScore(PentaroRow).Enabled)
            chkBonusPentaro.Enabled = true;
        PlayRollSound(platform_.program, platform_.sound);
        animateRoll();
        for (int k = 1; k <= 5; ++k)
            chkHold(k).Enabled = true;
        cmdRoll.Enabled = true;
    } else if (r == 3) {
        RollNumber = 4;
        cmdRoll.Enabled = false;
        cmdRoll.Caption = "Score";
        for (int k = 1; k <= 5; ++k)
            chkHold(k).Enabled = false;
        categoryPass();
        PlayRollSound(platform_.program, platform_.sound);
        animateRoll();
        for (int k = 1; k <= 5; ++k) {
            chkHold(k).Enabled = false;
            chkHold(k).SetValue(0);
        }
    }
}

// Makes every open row choosable and withdraws the choice made since the last roll.
void Form1::categoryPass()
{
    for (int i = 0; i <= 12; ++i) {
        if (chkScore(i).Value() == 0)
            chkScore(i).Enabled = true;
        if (lblScore(i).ForeColor != Red)
            continue;
        if (chkScore(i).Enabled) {
            chkScore(i).SetValue(0); // its handler empties the cell and the saved text
            lblScore(i).ForeColor = Black;
            lblScore(i).Caption = "";
        } else {
            // Row 11 is committed; its cell is red because the bonus is tentative.
            Updating = true;
            chkBonusPentaro.SetValue(0);
            Updating = false;
            lblScore(i).Caption = lblScore(i).Tag;
            lblScore(i).ForeColor = Black;
            cmdSetScore.Enabled = false;
        }
    }
}

void Form1::animateRoll()
{
    rolling_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{rolling_};

    for (int f = 1; f <= 10; ++f) {
        for (int k = 1; k <= 5; ++k)
            if (chkHold(k).Value() == 0)
                DisplayAndSaveDiceValues(picDice(k));
        double s = platform_.clock.Now();
        platform_.clock.WaitUntilAfter(s + f / 100.0);
    }
}
