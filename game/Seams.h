#pragma once
// Everything the window model needs from the outside world. The Qt window
// implements these for real; the tests implement them with scripted fakes.

#include <optional>
#include <string>
#include <utility>

// Uniform numbers in [0, 1); 1.0 itself is never returned.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Randomize() = 0; // seed from the clock
    virtual double Rnd() = 0;
};

// Message box styles and answers, with the toolkit's own numbers.
enum class MsgBoxStyle : int {
    OkOnly = 0,
    YesNoQuestion = 4 + 32,
    OkExclamation = 0 + 48,
};
inline constexpr int AnswerOk = 1;
inline constexpr int AnswerYes = 6;
inline constexpr int AnswerNo = 7;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message box; with no title it shows the application's title.
    virtual int MsgBox(const std::string& prompt, MsgBoxStyle style, const std::optional<std::string>& title) = 0;
    // A modal input box; the entered text, or empty text when cancelled.
    virtual std::string InputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;
};

class Sound {
public:
    virtual ~Sound() = default;
    // Starts playing the file and returns at once; failures are not reported.
    virtual void PlayAsync(const std::string& path) = 0;
};

// The roll animation's clock. WaitUntilAfter keeps the window painted while it
// waits, so window events may be processed inside it; the model reports
// Rolling() meanwhile, and the view's input binder is what keeps every game
// handler from running then.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double Now() = 0;                         // monotonic seconds
    virtual void WaitUntilAfter(double deadline) = 0; // returns once Now() > deadline
};

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width of the text drawn in the window font, in twips.
    virtual int TextWidth(const std::string& text) = 0;
};

// Where the roll sound is: beside the program, or where it was installed.
class RollSoundLocation {
public:
    virtual ~RollSoundLocation() = default;
    virtual std::string RollSoundFile() = 0;
};

class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    virtual void End() = 0; // end the program at once
};

// The stored best score.
struct HighScoreRecord {
    HighScoreRecord() = default;
    HighScoreRecord(std::string name, double score) : Name(std::move(name)), Score(score) {}

    std::string Name;
    double Score = 0;
    // Set when a record file is there but cannot be read: which file, and
    // the system's reason. The game never replaces a record it cannot see.
    std::optional<std::string> Unreadable;

    bool operator==(const HighScoreRecord&) const = default;
};

// Whether a kept record stays against a new score: it does unless the score
// beats it, so a tie keeps it. The game asks before it asks the new record's
// name, and the keeper again just before it writes.
bool RecordStands(const HighScoreRecord& kept, double score);

// What became of a new record. Another window, or a hand edit, may have put a
// record at least as high on disk while the name was asked: that one stays.
struct HighScoreSave {
    enum class Outcome { Saved, Failed, Superseded };
    Outcome outcome = Outcome::Saved;
    std::string reason;     // Failed: why, in words for the player
    HighScoreRecord record; // Superseded: the record that stays

    static HighScoreSave Saved() { return {}; }
    static HighScoreSave Failed(std::string why) { return {Outcome::Failed, std::move(why), {}}; }
    static HighScoreSave Superseded(HighScoreRecord kept) { return {Outcome::Superseded, {}, std::move(kept)}; }
};

// Keeps the best score across games: reads it, and saves a new one only if
// it still beats what is kept. The record's file is chosen once, at start.
class RecordKeeper {
public:
    virtual ~RecordKeeper() = default;
    // The file in use; every message about the record names it. None when
    // the game has no place for a record (a save then fails, saying why).
    virtual std::optional<std::string> Path() const = 0;
    // A missing file gives an empty name and score 0; one that cannot be
    // read also sets Unreadable.
    virtual HighScoreRecord Load() = 0;
    // Saves the record unless the one on disk, read again just before
    // writing, is at least as high.
    virtual HighScoreSave SaveIfHigher(const std::string& name, double score) = 0;
};
