// Showing the stored best score at every game start, and recording a new one.
#include "Form1.h"

#include "Conversions.h"

std::string Form1::HighScorePath() const
{
    return platform_.program.Folder() + "/HighScore.txt";
}

void Form1::LoadAndShowHighScore()
{
    HighScoreRecord record = platform_.store.Load(HighScorePath());
    HighName = record.Name;
    HighScore = record.Score;

    // A name too wide for the single-line box goes into the scrolling one.
    TextBox* shown = &txtHighName2;
    if (platform_.text.TextWidth(HighName) > txtHighName1.Width) {
        txtHighName1.Visible = true;
        txtHighName2.Visible = false;
        shown = &txtHighName1;
    } else {
        txtHighName2.Visible = true;
        txtHighName1.Visible = false;
    }
    shown->Text = HighName;
    txtHighScore.Left = shown->Left + shown->Width + 80;
    txtHighScore.Text = NumberText(HighScore);
}

void Form1::NewHighScore()
{
    double score = LenientNumber(lblTotalScore.Caption);
    std::string name = platform_.dialogs.InputBox("NEW HIGH SCORE! Input Name:", "HIGH SCORE", HighName);
    if (auto failure = platform_.store.Save(HighScorePath(), name, score))
        platform_.dialogs.MsgBox("The high score could not be saved to " + HighScorePath() + ": " + *failure,
                                 MsgBoxStyle::OkExclamation, "HIGH SCORE");
}
