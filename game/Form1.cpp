// The window as built, the start of the program and of every game, and the
// File menu.
#include "Form1.h"

#include "ElementsAtStart.h"

#include <cmath>

namespace {

template <class ButtonKind> void Build(ButtonKind& element, const ElementsAtStart::Button& built)
{
    element.Caption = std::string(built.Caption);
    element.Enabled = built.Enabled;
    element.Visible = built.Visible;
}

TextBox Build(const TwipRect& r)
{
    return {.Text = "", .Visible = true, .Left = r.Left, .Top = r.Top, .Width = r.Width, .Height = r.Height};
}

} // namespace

Form1::Form1(const Platform& platform) : platform_(platform)
{
    for (int i = chkScore.LBound; i <= chkScore.UBound; ++i) {
        Build(chkScore(i), ElementsAtStart::chkScore(i));
        chkScore(i).Click = [this, i] { chkScore_Click(std::int16_t(i)); };
    }
    Build(chkBonusPentaro, ElementsAtStart::chkBonusPentaro);
    chkBonusPentaro.Click = [this] { chkBonusPentaro_Click(); };
    for (Label* cell : TotalsCells())
        cell->Caption = std::string(ElementsAtStart::TotalCaption);

    Build(cmdRoll, ElementsAtStart::cmdRoll);
    Build(cmdSetScore, ElementsAtStart::cmdSetScore);
    for (int k = chkHold.LBound; k <= chkHold.UBound; ++k) {
        Build(chkHold(k), ElementsAtStart::chkHold);
        picDice(k).Index = std::int16_t(k);
    }
    for (int n = imgDice.LBound; n <= imgDice.UBound; ++n)
        imgDice(n).Picture = n;

    txtHighName2 = Build(ElementsAtStart::txtHighName2);
    txtHighName1 = Build(ElementsAtStart::txtHighName1);
    txtHighScore = Build(ElementsAtStart::txtHighScore);
}

std::array<Label*, 5> Form1::TotalsCells()
{
    return {&lblTopSubScore, &lblBonusScore, &lblTopScore, &lblBottomScore, &lblTotalScore};
}

void Form1::Form_Load()
{
    platform_.random.Randomize();
    RollNumber = 1;
    BeginNewGame();
}

void Form1::BeginNewGame()
{
    LoadAndShowHighScore();
    const RaisedWhile muted(Updating);

    // Any palette entry but black, dark grey and red: red would hide the
    // tentative scores. The index is formed from the draws as a float, as a
    // die's face is, and rounded to a palette index at each use; it is always
    // a whole number below 16, which a float holds exactly, so the rounding
    // never moves it.
    float SheetColor = 0;
    do {
        double r1 = platform_.random.Rnd();
        double r2 = platform_.random.Rnd();
        SheetColor = float(std::floor(r1 * 2) * 8 + std::floor(r2 * 7) + 1);
    } while (QBColor(int(std::lround(SheetColor))) == Red);
    const Color sheet = QBColor(int(std::lround(SheetColor)));

    for (int i = chkScore.LBound; i <= chkScore.UBound; ++i) {
        chkScore(i).Enabled = false;
        chkScore(i).SetValue(0);
    }
    for (int i = lblScore.LBound; i <= lblScore.UBound; ++i) {
        lblScore(i).ForeColor = Black;
        lblScore(i).Caption = "";
        lblScore(i).BackColor = sheet;
    }
    for (Label* cell : TotalsCells())
        cell->Caption = "0";
    for (Label* cell : TotalsCells())
        cell->BackColor = sheet;

    RollNumber = 1;
    cmdRoll.Caption = ElementsAtStart::cmdRoll.Caption;
    cmdSetScore.Enabled = false;
    cmdRoll.Enabled = true;

    for (int i = picDice.LBound; i <= picDice.UBound; ++i) {
        picDice(i).Cls();
        picDice(i).BackColor = sheet;
        chkHold(i).SetValue(0);
        chkHold(i).Enabled = false;
    }
    chkBonusPentaro.Enabled = true;
    chkBonusPentaro.SetValue(0);
    chkBonusPentaro.Visible = false;
}

void Form1::mnuNew_Click()
{
    int answer = platform_.dialogs.MsgBox("Are you sure you want to start another game?", MsgBoxStyle::YesNoQuestion,
                                          "Pentaro");
    if (answer != AnswerNo)
        BeginNewGame(); // the running game is dropped without a high-score check
}

void Form1::mnuExit_Click() { platform_.programEnd.End(); }

void Form1::DisplayAndSaveDiceValues(PictureBox& picbox)
{
    ::DisplayAndSaveDiceValues(picbox, DiceValues, platform_.random, imgDice);
}

std::int16_t Form1::ScoreValue(std::int16_t Index) const { return ::ScoreValue(DiceValues, Index); }

std::string Form1::CreateDiceString() const { return ::CreateDiceString(DiceValues); }
