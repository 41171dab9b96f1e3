#pragma once
// Scripted stand-ins for the outside world, so whole games play without a
// display, a clock, a disk or a sound card.

#include "ClockSeededRandom.h"
#include "Form1.h"
#include "Rules.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

class FakeRandom : public RandomSource {
public:
    std::deque<double> script; // drawn first; then a seeded generator
    int randomized = 0;
    std::mt19937_64 fallback{12345};

    void Randomize() override { ++randomized; }
    double Rnd() override
    {
        if (script.empty())
            return ClockSeededRandom::ToUnit(fallback());
        double r = script.front();
        script.pop_front();
        return r;
    }
    // The draw that makes a die show face v.
    static double For(int v) { return (v - 0.5) / 6.0; }
};

struct MsgBoxCall {
    std::string prompt;
    MsgBoxStyle style;
    std::optional<std::string> title;
};
struct InputBoxCall {
    std::string prompt, title, defaultText;
};

class FakeDialogs : public Dialogs {
public:
    std::deque<int> answers;       // for Yes/No boxes; No when none is left
    std::deque<std::string> names; // for input boxes; the default text when none is left
    std::vector<MsgBoxCall> boxes;
    std::vector<InputBoxCall> inputs;
    int defaultYesNo = AnswerNo;
    std::function<void(const std::string&)> onBox; // sees the window as the box opens

    int MsgBox(const std::string& prompt, MsgBoxStyle style, const std::optional<std::string>& title) override
    {
        boxes.push_back({prompt, style, title});
        if (onBox)
            onBox(prompt);
        if (style == MsgBoxStyle::OkOnly || style == MsgBoxStyle::OkExclamation)
            return AnswerOk;
        if (answers.empty())
            return defaultYesNo;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override
    {
        inputs.push_back({prompt, title, defaultText});
        if (names.empty())
            return defaultText;
        std::string n = names.front();
        names.pop_front();
        return n;
    }
};

class FakeSound : public Sound {
public:
    std::vector<std::string> played;
    void PlayAsync(const std::string& path) override { played.push_back(path); }
};

// Time moves only when the game waits; each wait ends just past its deadline.
class VirtualClock : public FrameClock {
public:
    double now = 1000.0;
    std::vector<double> waits; // length of each wait
    std::function<void()> duringWait;

    double Now() override { return now; }
    void WaitUntilAfter(double deadline) override
    {
        if (duringWait)
            duringWait();
        double next = deadline > now ? deadline + 1e-6 : now;
        waits.push_back(next - now);
        now = next;
    }
};

// Every character is 45 twips wide, so 83 characters fill a name box exactly.
class FakeTextMeasure : public TextMeasure {
public:
    int TextWidth(const std::string& text) override { return int(text.size()) * 45; }
};

class FakeRollSoundLocation : public RollSoundLocation {
public:
    std::string RollSoundFile() override { return "/games/pentaro/Rollsound.wav"; }
};

class FakeProgramEnd : public ProgramEnd {
public:
    bool ended = false;
    void End() override { ended = true; }
};

// One record file at path; files holds what each path would read. A record
// at least as high on disk keeps a save out, as the real store does.
class FakeStore : public RecordKeeper {
public:
    std::optional<std::string> path = "/games/pentaro/HighScore.txt";
    std::map<std::string, HighScoreRecord> files;
    std::optional<std::string> failure; // set to make every save fail
    std::function<void()> duringSave;   // another window saving while the name was asked
    int loads = 0, saves = 0;

    std::optional<std::string> Path() const override { return path; }
    HighScoreRecord Load() override
    {
        ++loads;
        auto it = files.find(path.value_or(""));
        return it == files.end() ? HighScoreRecord{} : it->second;
    }
    HighScoreSave SaveIfHigher(const std::string& name, double score) override
    {
        ++saves;
        if (duringSave)
            duringSave();
        if (failure)
            return HighScoreSave::Failed(*failure);
        if (auto it = files.find(path.value_or("")); it != files.end() && it->second.Score >= score)
            return HighScoreSave::Superseded(it->second);
        files[path.value_or("")] = {name, score};
        return HighScoreSave::Saved();
    }
};

// Scripts the draws of the next roll so that the dice that are not held end
// on the given faces (any value for a held die): a draw for each of them in
// every frame, the given faces in the last.
inline void ScriptRoll(FakeRandom& random, const Form1& form, std::array<int, 5> faces)
{
    int rolled = 0;
    for (int k = 1; k <= 5; ++k)
        rolled += form.chkHold(k).Value() == 0;
    for (int frame = 1; frame < RollFrames; ++frame)
        for (int d = 0; d < rolled; ++d)
            random.script.push_back(0.5);
    for (int k = 1; k <= 5; ++k)
        if (form.chkHold(k).Value() == 0)
            random.script.push_back(FakeRandom::For(faces[std::size_t(k - 1)]));
}

struct FakePlatform {
    FakeRandom random;
    FakeDialogs dialogs;
    FakeSound sound;
    VirtualClock clock;
    FakeTextMeasure text;
    FakeRollSoundLocation rollSoundLocation;
    FakeProgramEnd programEnd;
    FakeStore store;

    Platform platform() { return {random, dialogs, sound, clock, text, rollSoundLocation, programEnd, store}; }
};
