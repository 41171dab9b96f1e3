#include "HeldKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#define explicit explicit_ // a member of that name in the XKB header is a C++ keyword
#include <xcb/xkb.h>
#undef explicit

namespace {

// Detectable repeat is a flag of our own connection only: other programs on
// the display keep the server's usual release-and-press pairs. Qt's xcb
// plugin leaves it off (6.4 does), and needs nothing of it: it merely finds
// no pair to mark.
void AskForPressesOnly()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return; // Wayland marks its own repeats; the offscreen platform has none
    const auto free = [](void* reply) { std::free(reply); };
    std::unique_ptr<xcb_xkb_use_extension_reply_t, decltype(free)> xkb(
        xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr),
        free);
    if (!xkb || !xkb->supported) {
        qWarning("The X server has no XKB extension: a held key may act again on a busy machine");
        return;
    }
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    std::unique_ptr<xcb_xkb_per_client_flags_reply_t, decltype(free)> flags(
        xcb_xkb_per_client_flags_reply(c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0),
                                       nullptr),
        free);
    if (!flags || !(flags->value & flag))
        qWarning("The X server refused XKB's detectable repeat: a held key may act again on a busy machine");
}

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
// while it is held does not make its release another key's. Events made in
// code have no scan code: they go by the key.
quint64 KeyId(const QKeyEvent& key)
{
    return key.nativeScanCode() ? key.nativeScanCode() : (quint64(1) << 32) | quint32(key.key());
}

} // namespace

HeldKeys::HeldKeys(QWidget& gameWindow) : gameWindow_(gameWindow)
{
    AskForPressesOnly();
    // Keys let go while another program has the keyboard are released there.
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
}

bool HeldKeys::see(QObject* window, QKeyEvent& key)
{
    const quint64 id = KeyId(key);
    const bool inGame = window == gameWindow_.windowHandle();
    if (key.type() == QEvent::KeyPress) {
        if (!Acts(key))
            return false;
        const bool again = key.isAutoRepeat() || down_.contains(id);
        down_.insert(id);
        return again && inGame;
    }
    if (key.isAutoRepeat()) // the release half of a marked repeat: the key is still down
        return inGame && down_.contains(id);
    down_.remove(id);
    return false;
}

void HeldKeys::forget() { down_.clear(); }

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return see(watched, static_cast<QKeyEvent&>(*event));
    return QObject::eventFilter(watched, event);
}
