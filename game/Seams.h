#pragma once
// Everything the window model needs from the outside world. The Qt window
// implements these for real; the tests implement them with scripted fakes.

#include <optional>
#include <string>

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
    YesNo = 4,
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

// The roll animation's clock. Wait must keep the window painted and must run
// no game handler: while the dice move, the player's input is dropped.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double Now() = 0;                  // monotonic seconds
    virtual void WaitUntilAfter(double deadline) = 0; // returns once Now() > deadline
};

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width of the text drawn in the window font, in twips.
    virtual int TextWidth(const std::string& text) = 0;
};

class Program {
public:
    virtual ~Program() = default;
    virtual std::string Folder() = 0; // the folder that holds the executable
    // The roll sound: beside the program unless it was installed elsewhere.
    virtual std::string RollSoundFile() { return Folder() + "/Rollsound.wav"; }
    virtual void End() = 0;           // end the program at once
};

// The stored best score.
struct HighScoreRecord {
    std::string Name;
    double Score = 0;
};

class HighScoreStore {
public:
    virtual ~HighScoreStore() = default;
    // Never fails: a missing or unreadable file gives what could be read,
    // else an empty name and score 0.
    virtual HighScoreRecord Load(const std::string& path) = 0;
    // The reason when the record could not be saved; nothing on success.
    virtual std::optional<std::string> Save(const std::string& path, const std::string& name, double score) = 0;
};
