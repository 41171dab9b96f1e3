#pragma once
// What the window tells assistive tools, and when: the news of each press as
// it happens (the dice after a roll, a choice's score, the totals and the
// turn's news after Set Score), and the names and descriptions the controls
// carry so that the news can be read again. The rest of the window mirrors
// the model and keeps the focus where the player put it; this is the one
// place that knows a screen reader listens, and each rule below says what was
// measured for it with the real Orca (43 on Qt 6.4, 48 on Qt 6.8).

#include "AccessibleText.h"
#include "GameEvents.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

class Form1;
class MainWindow;
class QWidget;

class Announcer : public QObject {
public:
    Announcer(const Form1& form, MainWindow& window);

    // The model's events since the last refresh, told at once, before the
    // widgets change and before the focus moves: Orca 43 and 48 speak what
    // they are sent in order, each message whole, so what goes out first is
    // heard first (measured: the totals told after the focus went to Roll
    // began to sound 3.5 s after S, behind "Roll [3] push button").
    // Every control's description goes out with it, but for leaving's: the
    // focused control the model has shut, which the focus is about to leave.
    void tell(const std::vector<GameEvent>& events, const QWidget* leaving);
    // Once the widgets show the model.
    void settle();

    // The first stop of the Tab round, as the window first shows: it says how
    // to play by keyboard until the focus first leaves it or the game begins.
    void greet(QWidget* first);

    // Whether this build tells news by the toolkit's announcement event (else
    // by showing a control with the Notification role).
    static bool HasAnnouncements();
    // What a control says of itself, the news that can be read again: its
    // description, or where there are announcements, what is announced as it
    // gains the focus.
    static QString Says(const QWidget* w);

private:
    void describeAll();
    void describe(QWidget* w, const QString& text);
    void nameRoll();
    void nameRows();
    QString choiceDescription(SheetChoice choice) const;
    void send(const QString& news);
    void focusMoved(QWidget* old, QWidget* now);

    const Form1& form_;
    MainWindow& window_;
    // What the turn now ending brought besides the totals, until the next
    // turn begins; a new game drops it, so no news crosses from one game to
    // the next.
    TurnChanges turnChanges_;
    QStringList queued_;   // told, waiting for Qt's own events of the press to go out first
    bool pending_ = false; // a flush is due
    QWidget* greeter_ = nullptr;
    const QWidget* leaving_ = nullptr; // not described until the focus has left it
    QWidget* news_ = nullptr;          // the Notification control, where there is no announcement event
};
