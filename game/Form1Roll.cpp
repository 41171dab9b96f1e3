// Rolling: up to RollsPerTurn rolls a turn, each animated over RollFrames frames.
#include "Form1.h"

#include "ElementsAtStart.h"
#include "Module1.h"
#include "Rules.h"

void Form1::cmdRoll_Click()
{
    const std::int16_t r = RollNumber;
    if (r >= 1 && r < RollsPerTurn) {
        RollNumber = std::int16_t(r + 1);
        cmdRoll.Caption = ElementsAtStart::RollCaption(RollsLeft());
        cmdRoll.Enabled = false;
        for (int k = chkHold.LBound; k <= chkHold.UBound; ++k)
            chkHold(k).Enabled = false;
        CategoryPass();
        // The Pentaro row is disabled after the pass only when it is committed.
        if (chkBonusPentaro.Value() == 0 && !chkScore(Row::Pentaro).Enabled)
            chkBonusPentaro.Enabled = true;
        PlayRollSound(platform_.rollSoundLocation, platform_.sound);
        AnimateRoll();
        for (int k = chkHold.LBound; k <= chkHold.UBound; ++k)
            chkHold(k).Enabled = true;
        cmdRoll.Enabled = true;
        ++rollsMade_;
    } else if (r == RollsPerTurn) {
        RollNumber = RollsPerTurn + 1;
        cmdRoll.Enabled = false;
        cmdRoll.Caption = "Score";
        for (int k = chkHold.LBound; k <= chkHold.UBound; ++k)
            chkHold(k).Enabled = false;
        CategoryPass();
        PlayRollSound(platform_.rollSoundLocation, platform_.sound);
        AnimateRoll();
        for (int k = chkHold.LBound; k <= chkHold.UBound; ++k) {
            chkHold(k).Enabled = false;
            chkHold(k).SetValue(0);
        }
        ++rollsMade_;
    }
}

// Makes every open row choosable and withdraws the choice made since the last roll.
void Form1::CategoryPass()
{
    for (int i = chkScore.LBound; i <= chkScore.UBound; ++i) {
        if (chkScore(i).Value() == 0)
            chkScore(i).Enabled = true;
        if (lblScore(i).ForeColor != Red)
            continue;
        if (chkScore(i).Enabled) {
            // Its handler empties the cell and the saved text. The pass empties
            // the cell as well, so it is cleared even were the handler muted.
            chkScore(i).SetValue(0);
            lblScore(i).ForeColor = Black;
            lblScore(i).Caption = "";
        } else {
            // The Pentaro row is committed; its cell is red because the bonus is tentative.
            const RaisedWhile muted(Updating);
            chkBonusPentaro.SetValue(0);
            lblScore(i).Caption = lblScore(i).Tag;
            lblScore(i).ForeColor = Black;
            cmdSetScore.Enabled = false;
        }
    }
}

void Form1::AnimateRoll()
{
    // Rolling() is what the view's binder reads to drop input while the dice
    // move; the guard clears it however the frames end.
    const RaisedWhile guard(rolling_);

    for (int f = 1; f <= RollFrames; ++f) {
        for (int k = picDice.LBound; k <= picDice.UBound; ++k)
            if (chkHold(k).Value() == 0)
                DisplayAndSaveDiceValues(picDice(k));
        double s = platform_.clock.Now();
        platform_.clock.WaitUntilAfter(s + f * RollFrameStep);
    }
}
