#pragma once
// Passes the player's presses to the window model, and only while the dice
// are still. This is where the promise is kept that no game handler runs
// during a frame wait of a roll: the frame clock only keeps the window
// painted. During a roll every input event is eaten before it reaches a
// widget, and any signal that still arrives (an assistive tool's Toggle, say)
// is ignored: the next refresh() puts the widget back as the model says.
// Dropping beats queueing: a click queued behind a roll would roll again.
// The one exception is the window manager's close during a roll, which ends
// the game as soon as the dice stop.
// It also gives the frequent presses single keys: 1 to 5 hold, R rolls, S
// sets the score, Return and Enter press Roll or Set Score in focus; and the
// score sheet its own (SheetKeys.h). Held down, a key that acts acts once
// (HeldKeys.h).

#include "HeldKeys.h"

#include <QObject>

class Form1;
class QAction;
class MainWindow;
class QKeyEvent;
class QPushButton;
class ToggleButton;

class InputBinder : public QObject {
    Q_OBJECT
public:
    InputBinder(Form1& form, MainWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindToggle(QPushButton* button, ToggleButton& element);
    void bindButton(QPushButton* button, void (Form1::*handler)());
    void bindAction(QAction* action, void (Form1::*handler)());
    void run(void (Form1::*handler)());
    void toggled(ToggleButton& element, bool checked);
    bool forThisWindow(QObject* watched) const;
    bool singleKey(QObject* watched, QEvent* event);
    QPushButton* singleKeyTarget(const QKeyEvent& key) const;
    QPushButton* enterKeyTarget(const QKeyEvent& key) const;
    bool sheetKey(QObject* watched, QEvent* event);

    Form1& form_;
    MainWindow& window_;
    bool closeAfterRoll_ = false; // the window manager's close came while the dice moved
    HeldKeys held_;
};
