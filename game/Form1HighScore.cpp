// Showing the stored best score at every game start, and recording a new one.
#include "Form1.h"

#include "Conversions.h"

namespace {
// A record at least as high reached the file while this game was played or
// while the name was asked; it stays, and the player learns why.
void tellRecordKept(Dialogs& dialogs, const HighScoreRecord& kept, double points)
{
    // A cancelled name prompt saves an empty name.
    const std::string who = kept.Name.empty() ? "a high score of " + NumberText(kept.Score) + " has been saved"
                                              : kept.Name + " has saved a high score of " + NumberText(kept.Score);
    dialogs.MsgBox("Meanwhile " + who + ". Your " + NumberText(points) + " points are not a new high score.",
                   MsgBoxStyle::OkExclamation, "HIGH SCORE");
}

// A record the game cannot read may be higher than any score: it is never
// replaced, and the player learns which file and why.
void tellRecordUnreadable(Dialogs& dialogs, const std::string& why, double points)
{
    dialogs.MsgBox("Your " + NumberText(points) + " points are not saved as the high score: " + why +
                       ". The record there stays as it is.",
                   MsgBoxStyle::OkExclamation, "HIGH SCORE");
}
} // namespace

// Read through its text like the record of the game's start, which the
// window shows: a kept score with no plain number form (infinite, or not a
// number) reads as 0 and so never blocks a new record.
bool RecordStands(const HighScoreRecord& kept, double score) { return LenientNumber(NumberText(kept.Score)) >= score; }

std::optional<std::string> Form1::HighScorePath() const { return platform_.store.Path(); }

void Form1::LoadAndShowHighScore()
{
    HighScoreRecord record = platform_.store.Load();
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
    // The score beat the record of this game's start; it must beat the one
    // on disk now too, which another window may have saved meanwhile.
    HighScoreRecord onDisk = platform_.store.Load();
    if (onDisk.Unreadable) {
        tellRecordUnreadable(platform_.dialogs, *onDisk.Unreadable, score);
        return;
    }
    if (RecordStands(onDisk, score)) {
        tellRecordKept(platform_.dialogs, onDisk, score);
        return;
    }
    std::string name = platform_.dialogs.InputBox("NEW HIGH SCORE! Input Name:", "HIGH SCORE", HighName);
    HighScoreSave saved;
    {
        // The save may wait for another window's lock while the window
        // stays live: no input reaches the game meanwhile.
        const RaisedWhile guard(saving_);
        saved = platform_.store.SaveIfHigher(name, score);
    }
    switch (saved.outcome) {
    case HighScoreSave::Outcome::Saved: break;
    case HighScoreSave::Outcome::Superseded: tellRecordKept(platform_.dialogs, saved.record, score); break;
    case HighScoreSave::Outcome::Failed:
        platform_.dialogs.MsgBox("The high score could not be saved" +
                                     (HighScorePath() ? " to " + *HighScorePath() : std::string()) + ": " +
                                     saved.reason,
                                 MsgBoxStyle::OkExclamation, "HIGH SCORE");
        break;
    }
}
