#include "HeldKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xcb.h>
#define explicit explicit_ // a member of that name in the XKB header is a C++ keyword
#include <xcb/xkb.h>
#undef explicit

namespace {

const auto Free = [](void* reply) { std::free(reply); };
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(Free)>;

// Detectable repeat is a flag of our own connection only: other programs on
// the display keep the server's usual release-and-press pairs. Qt's xcb
// plugin leaves it off (6.4 does), and needs nothing of it: it merely finds
// no pair to mark.
void AskForPressesOnly(xcb_connection_t* c)
{
    Owned<xcb_xkb_use_extension_reply_t> xkb(
        xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr),
        Free);
    if (!xkb || !xkb->supported) {
        qWarning("The X server has no XKB extension: a held key may act again on a busy machine");
        return;
    }
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    Owned<xcb_xkb_per_client_flags_reply_t> flags(
        xcb_xkb_per_client_flags_reply(c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0),
                                       nullptr),
        Free);
    if (!flags || !(flags->value & flag))
        qWarning("The X server refused XKB's detectable repeat: a held key may act again on a busy machine");
}

// The game window's own keys.
bool Acts(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5: return !(key.modifiers() & Qt::KeypadModifier); // the keypad is the screen reader's
    case Qt::Key_R:
    case Qt::Key_S:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: return false; // movement repeats, as anywhere on the desktop
    }
}

// The key by its place on the keyboard, so that a Shift pressed or let go
// while it is held does not make its release another key's (1 goes down and
// "!" comes up): its X key code, which every key event from the server
// carries, the accessibility bridge's copies too (measured on Qt 6.4). Events
// made in code have none: they go by the key.
quint64 KeyId(const QKeyEvent& key)
{
    return key.nativeScanCode() ? key.nativeScanCode() : (quint64(1) << 32) | quint32(key.key());
}

// A key by its X key code; those of events made in code are not one.
bool IsKeyCode(quint64 id) { return id < 256; }

} // namespace

HeldKeys::HeldKeys(QWidget& gameWindow) : gameWindow_(gameWindow)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    x11_ = x11 ? x11->connection() : nullptr;
    if (x11_) {
        AskForPressesOnly(x11_);
        qGuiApp->installNativeEventFilter(this);
        return;
    }
    // Wayland marks its repeats, and stops them when the keyboard leaves: a
    // key let go while another program has it is released there.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            forget();
    });
}

void HeldKeys::watch(QWindow* window)
{
    if (watched_.contains(window))
        return;
    watched_.insert(window);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { watched_.remove(gone); });
    if (window->handle())
        askForKeymap(window);
}

// The keymap comes with each FocusIn to a window that asks for it. Qt does
// not ask, and leaves the request alone once it has made its window (no
// FocusIn came without it in the held-key and X window tests, on 6.4 and
// 6.8): asked for before the window is mapped, it is there before the window
// can have the keyboard.
void HeldKeys::askForKeymap(QWindow* window) const
{
    if (!x11_)
        return;
    const auto id = xcb_window_t(window->winId());
    Owned<xcb_get_window_attributes_reply_t> now(
        xcb_get_window_attributes_reply(x11_, xcb_get_window_attributes(x11_, id), nullptr), Free);
    if (!now || (now->your_event_mask & XCB_EVENT_MASK_KEYMAP_STATE))
        return;
    const uint32_t mask = now->your_event_mask | XCB_EVENT_MASK_KEYMAP_STATE;
    xcb_change_window_attributes(x11_, id, XCB_CW_EVENT_MASK, &mask);
}

// The keymap that came with the keyboard. A key down in it that was not
// pressed in the game went down elsewhere: its repeats are not the game's. A
// key the game saw go down and that is up in it was let go elsewhere. (Qt
// hands a key to its window a little after this filter has read it, and the
// accessibility bridge later still: a key pressed here just before the
// keyboard left is known from its X event, ahead of its Qt event.)
void HeldKeys::keysDownNow(const Keymap& keymap)
{
    for (auto it = down_.begin(); it != down_.end();)
        it = IsKeyCode(it.key()) && !keymap.test(it.key()) ? down_.erase(it) : std::next(it);
    for (quint64 code = 0; code < keymap.size(); ++code)
        if (keymap.test(code) && !pressedHere_.test(code) && !down_.contains(code))
            down_.insert(code, nullptr);
    pressedHere_ = keymap;
}

bool HeldKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const bool afterFocusIn = std::exchange(focusCameIn_, false);
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS: pressedHere_.set(reinterpret_cast<const xcb_key_press_event_t*>(event)->detail); break;
    case XCB_KEY_RELEASE: pressedHere_.reset(reinterpret_cast<const xcb_key_release_event_t*>(event)->detail); break;
    case XCB_FOCUS_IN: focusCameIn_ = true; return false;
    case XCB_KEYMAP_NOTIFY:
        if (afterFocusIn) {
            // Its bytes are those of key codes 8 to 255.
            const auto* keys = reinterpret_cast<const xcb_keymap_notify_event_t*>(event)->keys;
            Keymap keymap;
            for (std::size_t code = 8; code < keymap.size(); ++code)
                keymap[code] = keys[code / 8 - 1] >> (code % 8) & 1;
            keysDownNow(keymap);
        }
        return false;
    default: break;
    }
    if (afterFocusIn) {
        // A window whose request for the keymap Qt has replaced since: ask
        // the server now, a moment later than the FocusIn.
        Owned<xcb_query_keymap_reply_t> now(xcb_query_keymap_reply(x11_, xcb_query_keymap(x11_), nullptr), Free);
        if (now) {
            Keymap keymap;
            for (std::size_t code = 0; code < keymap.size(); ++code)
                keymap[code] = now->keys[code / 8] >> (code % 8) & 1;
            keysDownNow(keymap);
        }
    }
    return false;
}

// A repeat acts in the window its key went down in, unless that is the game
// window and the key one of its own.
bool HeldKeys::dropRepeat(const QObject* window, const QKeyEvent& key, const QPointer<const QObject>& wentDownIn) const
{
    return wentDownIn != window || (window == gameWindow_.windowHandle() && Acts(key));
}

bool HeldKeys::see(QObject* window, QKeyEvent& key)
{
    const quint64 id = KeyId(key);
    const auto held = down_.constFind(id);
    if (key.type() == QEvent::KeyPress) {
        if (held != down_.cend())
            return dropRepeat(window, key, *held);
        // A marked repeat of a key not seen going down went down elsewhere.
        down_.insert(id, key.isAutoRepeat() ? nullptr : window);
        return key.isAutoRepeat();
    }
    if (key.isAutoRepeat()) // the release half of a marked repeat: the key is still down
        return dropRepeat(window, key, held != down_.cend() ? *held : nullptr);
    down_.remove(id);
    return false;
}

void HeldKeys::forget() { down_.clear(); }

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return see(watched, static_cast<QKeyEvent&>(*event));
    case QEvent::PlatformSurface:
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            askForKeymap(static_cast<QWindow*>(watched));
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
