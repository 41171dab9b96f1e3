#pragma once
// The window model's seams on Qt: message and input boxes, the roll's frame
// clock, text measurement, the roll sound's file and the program's end. Each one that shows
// something asks the window to refresh first, so what stands behind a box or
// between two frames is the model's latest state.

#include "Seams.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>

// What a seam knows of the window: where to centre a box, how to repaint it.
class WindowAware {
public:
    void attach(QWidget* window, std::function<void()> refresh)
    {
        window_ = window;
        refresh_ = std::move(refresh);
    }

protected:
    QWidget* window() const { return window_; }
    void refresh() const
    {
        if (window_ && refresh_)
            refresh_();
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> refresh_;
};

class QtDialogs : public Dialogs, public WindowAware {
public:
    int MsgBox(const std::string& prompt, MsgBoxStyle style, const std::optional<std::string>& title) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
};

// Waits by sleeping in the event loop, so the faces repaint between frames;
// the binder drops every input meanwhile, so no game handler runs.
class QtFrameClock : public FrameClock, public WindowAware {
public:
    QtFrameClock() { clock_.start(); }
    double Now() override;
    void WaitUntilAfter(double deadline) override;

private:
    QElapsedTimer clock_; // monotonic
};

// Width in the font the name boxes actually draw with.
class QtTextMeasure : public TextMeasure {
public:
    explicit QtTextMeasure(QFont font) : font_(std::move(font)) {}
    int TextWidth(const std::string& text) override;

private:
    QFont font_;
};

// The wait of a save for another window's lock: the window keeps painting,
// shows a busy cursor, and the binder drops input (the model reports
// InputBlocked() meanwhile).
class QtSaveWait : public WindowAware {
public:
    void Pause(int millis);
};

// The roll sound where the install layout found it at start.
class RollSoundFromLayout : public RollSoundLocation {
public:
    explicit RollSoundFromLayout(std::string rollSoundFile) : rollSoundFile_(std::move(rollSoundFile)) {}
    std::string RollSoundFile() override { return rollSoundFile_; }

private:
    std::string rollSoundFile_;
};

// Closes the window and leaves the event loop.
class QtProgramEnd : public ProgramEnd, public WindowAware {
public:
    void End() override;
};
