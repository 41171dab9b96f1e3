// Committing the turn's choice, the totals, and the end of a game.
#include "Form1.h"

#include "Conversions.h"
#include "ElementsAtStart.h"
#include "Rules.h"
#include "ScoreSheet.h"

namespace {
// Adds a cell's number to a running total kept as text in its own cell. The
// totals live only in their cells' captions, so each step reads the text back.
void AddTo(Label& total, const Label& cell)
{
    total.Caption = NumberText(LenientNumber(total.Caption) + LenientNumber(cell.Caption));
}

// Adds the cells of a section's rows, in the sheet's order, to its total.
void AddSection(Label& total, Section part, const decltype(Form1::lblScore)& cells)
{
    total.Caption = "0";
    for (const SheetRow& row : SheetRows)
        if (row.Part == part)
            AddTo(total, cells(row.Index));
}
} // namespace

void Form1::cmdSetScore_Click()
{
    // A tentative bonus counts when the Pentaro cell shows its saved text plus the bonus.
    Label& pentaro = lblScore(Row::Pentaro);
    double s = LenientNumber(pentaro.Tag);
    double c = LenientNumber(pentaro.Caption);
    if (chkBonusPentaro.Value() == 1 && s + BonusAmount == c) {
        const RaisedWhile muted(Updating);
        chkBonusPentaro.SetValue(0);
        pentaro.Tag = pentaro.Caption; // the next bonus adds to this
        pentaro.ForeColor = Black;
        Happened(GameEvent::BonusTaken);
    }

    SetTotals();
    CloseRows();
    ++turnsEnded_;
    Happened(GameEvent::TurnEnded);
    if (AnythingLeftToPlay())
        PrepareNextTurn();
    else
        EndGame();
}

void Form1::SetTotals()
{
    const bool hadUpperBonus = LenientNumber(lblBonusScore.Caption) > 0;
    AddSection(lblTopSubScore, Section::Upper, lblScore);
    lblBonusScore.Caption = LenientNumber(lblTopSubScore.Caption) >= UpperBonusThreshold ? NumberText(UpperBonus) : "0";
    if (!hadUpperBonus && LenientNumber(lblBonusScore.Caption) > 0)
        Happened(GameEvent::UpperBonusEarned);
    lblTopScore.Caption = NumberText(LenientNumber(lblTopSubScore.Caption) + LenientNumber(lblBonusScore.Caption));
    AddSection(lblBottomScore, Section::Lower, lblScore);
    lblTotalScore.Caption = NumberText(LenientNumber(lblTopScore.Caption) + LenientNumber(lblBottomScore.Caption));
}

// Shuts every row and the bonus until the next roll, commits the row chosen
// this turn, and shows the bonus once a cell holds a five of a kind.
void Form1::CloseRows()
{
    const bool bonusWasOnSheet = chkBonusPentaro.Visible;
    chkBonusPentaro.Enabled = false;
    for (int i = chkScore.LBound; i <= chkScore.UBound; ++i) {
        chkScore(i).Enabled = false;
        if (chkScore(i).Value() == 1)
            lblScore(i).ForeColor = Black;
        if (lblScore(i).Caption == NumberText(FiveOfAKindScore))
            chkBonusPentaro.Visible = true;
    }
    if (!bonusWasOnSheet && chkBonusPentaro.Visible)
        Happened(GameEvent::BonusOnSheet);
}

// An open row, or a bonus on show that may still be scored.
bool Form1::AnythingLeftToPlay() const
{
    for (int i = chkScore.LBound; i <= chkScore.UBound; ++i)
        if (StateOf(std::int16_t(i)) == RowState::Open)
            return true;
    return Bonus() == BonusState::Available;
}

void Form1::PrepareNextTurn()
{
    RollNumber = 1;
    cmdRoll.Caption = ElementsAtStart::RollCaption(RollsLeft());
    for (int i = chkHold.LBound; i <= chkHold.UBound; ++i) {
        chkHold(i).SetValue(0);
        chkHold(i).Enabled = false;
        picDice(i).Cls();
    }
    cmdSetScore.Enabled = false;
    cmdRoll.Enabled = true;
    Happened(GameEvent::TurnBegan);
}

void Form1::EndGame()
{
    Happened(GameEvent::GameEnded);
    platform_.dialogs.MsgBox("Game over, you have " + lblTotalScore.Caption + " points!", MsgBoxStyle::OkOnly,
                             std::nullopt);
    // Against the record loaded when this game started (an equal score keeps
    // it); the keeper asks the same again of the file under its lock.
    if (!RecordStands({HighName, HighScore}, LenientNumber(lblTotalScore.Caption)))
        NewHighScore();
    int answer = platform_.dialogs.MsgBox("Would you like to play again?", MsgBoxStyle::YesNoQuestion, "Pentaro");
    if (answer == AnswerYes)
        BeginNewGame();
    else
        platform_.programEnd.End();
}
