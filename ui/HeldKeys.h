#pragma once
// A held key acts once, however busy the machine. The X server repeats a
// held key as a release and a press with one timestamp; Qt's xcb plugin
// marks that press as a repeat only if it has already read it when it
// handles the release, which on a loaded machine it often has not, and then
// R rolls three times and Space clicks again on each repeat's release.
// So the game asks the server for XKB's detectable repeat, which sends a held
// key as presses alone and one release at the end, and takes a press of a
// key that is already down as a repeat, marked or not: no race, no timing.
// (Telling a repeat's release from a real one by the timestamp of the press
// that follows would take the same look ahead that fails under load; and
// events made in code, as the tests' are, share one timestamp by the
// millisecond.) On Wayland Qt repeats keys itself, and marks them.
//
// It watches the application's windows one by one, with a filter on each:
// those run after every application-wide filter, and the accessibility
// bridge's filter holds each key event back and posts a copy of it later
// (without its timestamp), so a window's own filter meets each key once.
// The input binder calls see() itself for the keys it drops during a roll.

#include <QObject>
#include <QSet>

class QKeyEvent;
class QWidget;
class QWindow;

class HeldKeys : public QObject {
    Q_OBJECT
public:
    // Repeats are dropped in `gameWindow` only; keys are followed in every window.
    explicit HeldKeys(QWidget& gameWindow);

    // Follows the key events that reach this window of the application.
    void watch(QWindow* window);
    // Takes note of a key press or release that reached `window`; true when it
    // is a held key's repeat there, which the game window must not see.
    bool see(QObject* window, QKeyEvent& key);
    // Forgets which keys are down: their releases go elsewhere now.
    void forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& gameWindow_;
    QSet<const QObject*> watched_;
    QSet<quint64> down_; // the acting keys held down now
};
