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
// A repeat acts only in the window its key went down in, and not even there
// when it is one of the game window's own keys: so Return held on "Game
// over" answers that box alone, not the name prompt and "play again?" after
// it.
//
// Which keys are down when the keyboard comes back from another program: Qt
// tells nothing (not even that it left, when it is back soon: Qt 6.4 waits a
// tenth of a second for the focus to return), and a key let go meanwhile was
// let go there. The X server tells it exactly: each of the game's windows
// asks for the keymap that the server sends right behind every FocusIn, in
// the same stream as the keys, so no press can slip between the two. A key
// let go meanwhile is up again there, and one still held stays down, its
// repeats acting no more than before.
//
// It watches the application's windows one by one, with a filter on each:
// those run after every application-wide filter, and the accessibility
// bridge's filter holds each key event back and posts a copy of it later
// (without its timestamp), so a window's own filter meets each key once.
// The input binder calls see() itself for the keys it drops during a roll.

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <bitset>

class QKeyEvent;
class QWidget;
class QWindow;
struct xcb_connection_t;

class HeldKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit HeldKeys(QWidget& gameWindow);

    // Follows the key events that reach this window of the application.
    void watch(QWindow* window);
    // Takes note of a key press or release that reached `window`; true when it
    // is a held key's repeat that must not act there.
    bool see(QObject* window, QKeyEvent& key);
    // Forgets which keys are down: their releases go elsewhere now.
    void forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    using Keymap = std::bitset<256>; // by X key code
    bool dropRepeat(const QObject* window, const QKeyEvent& key, const QPointer<const QObject>& wentDownIn) const;
    void askForKeymap(QWindow* window) const;
    void keysDownNow(const Keymap& keymap);

    QWidget& gameWindow_;
    xcb_connection_t* x11_ = nullptr; // Qt's own connection, on X11
    QSet<const QObject*> watched_;
    // The keys held down now, each with the window it went down in; none for
    // a key that was down when the keyboard came from another program.
    QHash<quint64, QPointer<const QObject>> down_;
    Keymap pressedHere_;       // the X key codes down in the X events read so far
    bool focusCameIn_ = false; // the last X event read was a FocusIn
};
