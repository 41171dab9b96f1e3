// Trying a category or the bonus before committing it.
#include "Form1.h"

#include "Conversions.h"
#include "Rules.h"

namespace {
constexpr int NoRow = -1; // for ClearTurnRows: clear every row of the turn
} // namespace

// A row of this turn is down.
bool Form1::SomeRowIsChosen() const
{
    for (int i = chkScore.LBound; i <= chkScore.UBound; ++i)
        if (StateOf(std::int16_t(i)) == RowState::Tentative)
            return true;
    return false;
}

// Puts up every row of this turn but keep, and empties its cell. The saved
// texts stay as they are; committed rows (toggle disabled) are not touched.
void Form1::ClearTurnRows(int keep)
{
    for (int i = chkScore.LBound; i <= chkScore.UBound; ++i) {
        if (chkScore(i).Enabled && i != keep) {
            if (chkScore(i).Value() == 1)
                Happened(GameEvent::RowWithdrawn, std::int16_t(i));
            chkScore(i).SetValue(0);
            lblScore(i).Caption = "";
            lblScore(i).ForeColor = Black;
        }
    }
}

void Form1::chkScore_Click(std::int16_t Index)
{
    if (Updating)
        return;
    Updating = true;

    ClearTurnRows(Index);
    if (chkBonusPentaro.Visible && chkBonusPentaro.Enabled) {
        if (chkBonusPentaro.Value() == 1)
            Happened(GameEvent::BonusWithdrawn);
        chkBonusPentaro.SetValue(0);
        lblScore(Row::Pentaro).Caption = lblScore(Row::Pentaro).Tag;
        lblScore(Row::Pentaro).ForeColor = Black;
    }

    Label& cell = lblScore(Index);
    if (chkScore(Index).Value() == 1) {
        cell.Caption = NumberText(ScoreValue(Index));
        cell.Tag = cell.Caption;
        cell.ForeColor = Red;
        Happened(GameEvent::RowTried, Index);
    } else {
        cell.Caption = "";
        cell.ForeColor = Black;
        cell.Tag = cell.Caption;
        Happened(GameEvent::RowWithdrawn, Index);
    }

    cmdSetScore.Enabled = SomeRowIsChosen();

    Updating = false;
}

void Form1::chkBonusPentaro_Click()
{
    if (Updating)
        return;
    Updating = true;

    ClearTurnRows(NoRow);

    Label& cell = lblScore(Row::Pentaro);
    if (chkBonusPentaro.Value() == 1) {
        cell.Caption = PentaroCellWithBonus();
        cell.ForeColor = Red;
        Happened(GameEvent::BonusTried);
    } else {
        cell.Caption = cell.Tag;
        cell.ForeColor = Black;
        Happened(GameEvent::BonusWithdrawn);
    }

    cmdSetScore.Enabled = SomeRowIsChosen() || (chkBonusPentaro.Enabled && chkBonusPentaro.Value() == 1);

    Updating = false;
}

// The Pentaro cell as pressing the bonus shows it: the bonus added on five of a kind,
// else unchanged. A committed Pentaro row always holds a number; should it
// ever not, the cell is left as it is rather than guessed at.
std::string Form1::PentaroCellWithBonus() const
{
    const Label& cell = lblScore(Row::Pentaro);
    const std::string DiceString = CreateDiceString();
    bool fiveOfAKind = false;
    for (int d = LowestFace; d <= HighestFace; ++d)
        fiveOfAKind |= DiceString == std::string(5, char('0' + d));
    if (fiveOfAKind)
        if (auto value = StrictNumber(cell.Caption))
            return NumberText(*value + BonusAmount);
    return cell.Caption;
}
