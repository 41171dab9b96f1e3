// The window as built, the start of the program and of every game, and the
// File menu.
#include "Form1.h"

#include "Scoring.h"

#include <cmath>

namespace {
// Layout of the high-score boxes, in twips; the rest of the layout is the view's.
constexpr int NameBoxLeft = 1080;
constexpr int NameBoxWidth = 3735;
} // namespace

Form1::Form1(const Platform& platform) : platform_(platform)
{
    for (int i = 0; i <= 12; ++i) {
        chkScore(i).Caption = std::string(CategoryCaptions[std::size_t(i)]);
        chkScore(i).Enabled = false;
        chkScore(i).Click = [this, i] { chkScore_Click(std::int16_t(i)); };
    }
    chkBonusPentaro.Caption = "Bonus Pentaro";
    chkBonusPentaro.Visible = false;
    chkBonusPentaro.Click = [this] { chkBonusPentaro_Click(); };
    for (Label* cell : totals())
        cell->Caption = "0";

    cmdRoll.Caption = "Roll [3]";
    cmdSetScore.Caption = "Set Score";
    cmdSetScore.Enabled = false;
    for (int k = 1; k <= 5; ++k) {
        chkHold(k).Caption = "Hold";
        chkHold(k).Enabled = false;
        picDice(k).Index = std::int16_t(k);
    }
    for (int n = 1; n <= 6; ++n)
        imgDice(n).Picture = n;

    txtHighName2 = {.Text = "", .Visible = true, .Left = NameBoxLeft, .Top = 0, .Width = NameBoxWidth, .Height = 315};
    txtHighName1 = {.Text = "", .Visible = true, .Left = NameBoxLeft, .Top = 0, .Width = NameBoxWidth, .Height = 555};
    txtHighScore = {.Text = "", .Visible = true, .Left = 4920, .Top = 0, .Width = 375, .Height = 285};
}

std::array<Label*, 5> Form1::totals()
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
    Updating = true;

    // Any palette entry but black, dark grey and red: red would hide the
    // tentative scores.
    float SheetColor = 0;
    do {
        double r1 = platform_.random.Rnd();
        double r2 = platform_.random.Rnd();
        SheetColor = float(std::floor(r1 * 2) * 8 + std::floor(r2 * 7) + 1);
    } while (QBColor(int(std::lround(SheetColor))) == Red);
    const Color sheet = QBColor(int(std::lround(SheetColor)));

    for (int i = 0; i <= 12; ++i) {
        chkScore(i).Enabled = false;
        chkScore(i).SetValue(0);
    }
    for (int i = 0; i <= 12; ++i) {
        lblScore(i).ForeColor = Black;
        lblScore(i).Caption = "";
        lblScore(i).BackColor = sheet;
    }
    for (Label* cell : totals())
        cell->Caption = "0";
    for (Label* cell : totals())
        cell->BackColor = sheet;

    RollNumber = 1;
    cmdRoll.Caption = "Roll [3]";
    cmdSetScore.Enabled = false;
    cmdRoll.Enabled = true;

    for (int i = 1; i <= 5; ++i) {
        picDice(i).Cls();
        picDice(i).BackColor = sheet;
        chkHold(i).SetValue(0);
        chkHold(i).Enabled = false;
    }
    chkBonusPentaro.Enabled = true;
    chkBonusPentaro.SetValue(0);
    chkBonusPentaro.Visible = false;
    Updating = false;
}

void Form1::mnuNew_Click()
{
    int answer = platform_.dialogs.MsgBox("Are you sure you want to start another game?", MsgBoxStyle::YesNoQuestion,
                                          "Pentaro");
    if (answer != AnswerNo)
        BeginNewGame(); // the running game is dropped without a high-score check
}

void Form1::mnuExit_Click()
{
    platform_.program.End();
}

void Form1::DisplayAndSaveDiceValues(PictureBox& picbox)
{
    ::DisplayAndSaveDiceValues(picbox, DiceValues, platform_.random, imgDice);
}

std::int16_t Form1::ScoreValue(std::int16_t Index) const
{
    return ::ScoreValue(DiceValues, Index);
}

std::string Form1::CreateDiceString() const
{
    return ::CreateDiceString(DiceValues);
}
