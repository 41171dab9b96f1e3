#pragma once
// The whole game wired as the program runs it: the window model, the real
// seams and the window that mirrors the model.

#include "ClockSeededRandom.h"
#include "Form1.h"
#include "InstallLayout.h"
#include "LazySound.h"
#include "MainWindow.h"
#include "QtSeams.h"
#include "RecordFilesUnderLock.h"

class Game {
public:
    // rollClock stands in for the real frame clock (the benchmarks time the
    // roll through one that forwards to frameClock()).
    explicit Game(FrameClock* rollClock = nullptr);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Starts the first game, then shows the window on it, centred.
    void start();

    Form1& form() { return form_; }
    MainWindow& window() { return window_; }
    QtFrameClock& frameClock() { return clock_; }

private:
    InstallLayout layout_; // first: the sound and the roll sound's location are told where their files are
    ClockSeededRandom random_;
    QtDialogs dialogs_;
    LazySound sound_;
    QtFrameClock clock_;
    QtTextMeasure text_;
    RollSoundFromLayout rollSound_;
    QtProgramEnd programEnd_;
    QtSaveWait saveWait_;
    RecordFilesUnderLock store_;
    Form1 form_;
    MainWindow window_;
};
