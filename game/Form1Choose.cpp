// Trying a category or the bonus before committing it.
#include "Form1.h"

#include "Conversions.h"
#include "Scoring.h"

// A row of this turn is down: its toggle enabled and pressed.
bool Form1::aRowIsChosen() const
{
    for (int i = 0; i <= 12; ++i)
        if (chkScore(i).Enabled && chkScore(i).Value() == 1)
            return true;
    return false;
}

void Form1::chkScore_Click(std::int16_t Index)
{
    if (Updating)
        return;
    Updating = true;

    for (int i = 0; i <= 12; ++i) {
        if (chkScore(i).Enabled && i != Index) {
            chkScore(i).SetValue(0);
            lblScore(i).Caption = "";
            lblScore(i).ForeColor = Black;
        }
    }
    if (chkBonusPentaro.Visible && chkBonusPentaro.Enabled) {
        chkBonusPentaro.SetValue(0);
        lblScore(PentaroRow).Caption = lblScore(PentaroRow).Tag;
        lblScore(PentaroRow).ForeColor = Black;
    }

    Label& cell = lblScore(Index);
    if (chkScore(Index).Value() == 1) {
        cell.Caption = NumberText(ScoreValue(Index));
        cell.Tag = cell.Caption;
        cell.ForeColor = Red;
    } else {
        cell.Caption = "";
        cell.ForeColor = Black;
        cell.Tag = cell.Caption;
    }

    cmdSetScore.Enabled = aRowIsChosen();

    Updating = false;
}

void Form1::chkBonusPentaro_Click()
{
    if (Updating)
        return;
    Updating = true;

    for (int i = 0; i <= 12; ++i) {
        if (chkScore(i).Enabled) {
            chkScore(i).SetValue(0);
            lblScore(i).Caption = "";
            lblScore(i).ForeColor = Black;
        }
    }

    Label& cell = lblScore(PentaroRow);
    if (chkBonusPentaro.Value() == 1) {
        const std::string DiceString = CreateDiceString();
        bool fiveOfAKind = false;
        for (char d = '1'; d <= '6'; ++d)
            fiveOfAKind |= DiceString == std::string(5, d);
        if (fiveOfAKind) {
            // A committed row 11 always holds a number; should it ever not,
            // the cell is left as it is rather than guessed at.
            if (auto value = StrictNumber(cell.Caption))
                cell.Caption = NumberText(*value + 100);
        }
        cell.ForeColor = Red;
    } else {
        cell.Caption = cell.Tag;
        cell.ForeColor = Black;
    }

    cmdSetScore.Enabled = aRowIsChosen() || (chkBonusPentaro.Enabled && chkBonusPentaro.Value() == 1);

    Updating = false;
}
