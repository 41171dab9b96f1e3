// Committing the turn's choice, the totals, and the end of a game.
#include "Form1.h"

#include "Conversions.h"
#include "Scoring.h"

namespace {
constexpr double BonusAmount = 100;
constexpr double UpperBonusThreshold = 63;

// Adds a cell's number to a running total kept as text in its own cell.
void addTo(Label& total, const Label& cell)
{
    total.Caption = NumberText(LenientNumber(total.Caption) + LenientNumber(cell.Caption));
}
} // namespace

void Form1::cmdSetScore_Click()
{
    // A tentative bonus counts when cell 11 shows its saved text plus 100.
    Label& pentaro = lblScore(PentaroRow);
    double s = LenientNumber(pentaro.Tag);
    double c = LenientNumber(pentaro.Caption);
    if (chkBonusPentaro.Value() == 1 && s + BonusAmount == c) {
        Updating = true;
        chkBonusPentaro.SetValue(0);
        Updating = false;
        pentaro.Tag = pentaro.Caption; // the next bonus adds to this
        pentaro.ForeColor = Black;
    }

    setTotals();
    if (closeRows())
        prepareNextTurn();
    else
        endGame();
}

void Form1::setTotals()
{
    lblTopSubScore.Caption = "0";
    for (int i = 0; i <= 5; ++i)
        addTo(lblTopSubScore, lblScore(i));
    lblBonusScore.Caption = LenientNumber(lblTopSubScore.Caption) >= UpperBonusThreshold ? "35" : "0";
    lblTopScore.Caption = NumberText(LenientNumber(lblTopSubScore.Caption) + LenientNumber(lblBonusScore.Caption));
    lblBottomScore.Caption = "0";
    for (int i = 6; i <= 12; ++i)
        addTo(lblBottomScore, lblScore(i));
    lblTotalScore.Caption = NumberText(LenientNumber(lblTopScore.Caption) + LenientNumber(lblBottomScore.Caption));
}

// Commits the chosen row and tells whether anything is left to play: an open
// row, or a bonus toggle on show and up.
bool Form1::closeRows()
{
    bool goOn = false;
    for (int i = 0; i <= 12; ++i) {
        chkScore(i).Enabled = false;
        chkBonusPentaro.Enabled = false;
        if (chkScore(i).Value() == 1)
            lblScore(i).ForeColor = Black;
        if (chkScore(i).Value() == 0)
            goOn = true;
        if (lblScore(i).Caption == "50")
            chkBonusPentaro.Visible = true;
        if (chkBonusPentaro.Visible && chkBonusPentaro.Value() == 0)
            goOn = true;
    }
    return goOn;
}

void Form1::prepareNextTurn()
{
    RollNumber = 1;
    cmdRoll.Caption = "Roll [" + NumberText(4 - RollNumber) + "]";
    for (int i = 1; i <= 5; ++i) {
        chkHold(i).SetValue(0);
        chkHold(i).Enabled = false;
        picDice(i).Cls();
    }
    cmdSetScore.Enabled = false;
    cmdRoll.Enabled = true;
}

void Form1::endGame()
{
    platform_.dialogs.MsgBox("Game over, you have " + lblTotalScore.Caption + " points!", MsgBoxStyle::OkOnly,
                             std::nullopt);
    // The record loaded when this game started; an equal score keeps it.
    if (LenientNumber(NumberText(HighScore)) < LenientNumber(lblTotalScore.Caption))
        NewHighScore();
    int answer = platform_.dialogs.MsgBox("Would you like to play again?", MsgBoxStyle::YesNoQuestion, "Pentaro");
    if (answer == AnswerYes)
        BeginNewGame();
    else
        platform_.program.End();
}
