#pragma once
// Qt ends the program with an abort when no platform can show a window (no
// display, a bogus -platform, a stale Wayland socket). While it starts, this
// holds Qt's messages back and turns such an end into one plain line on
// stderr and exit code 1. Its end comes once the application object
// stands: a platform that came up without a screen ends the program there
// the same way; else the messages held back go out as usual. A window
// system's library that writes to stderr by itself (libwayland's "Failed to
// create wl_display") still does, before our line.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class WindowSystemCheck {
public:
    WindowSystemCheck();
    ~WindowSystemCheck();
    WindowSystemCheck(const WindowSystemCheck&) = delete;
    WindowSystemCheck& operator=(const WindowSystemCheck&) = delete;
};

// One message Qt wrote while it started.
struct QtStartMessage {
    QtMsgType type;
    const char* category; // Qt's own string, alive to the end
    QString text;
};

// Why no window could be shown, from the messages before Qt's fatal one and
// that one itself. cursorLibraryLoads tells whether the X11 plugin's cursor
// library can be loaded; it is asked only when Qt blames that library.
QString WindowFailureCause(const std::vector<QtStartMessage>& before, const QString& fatal,
                           const std::function<bool()>& cursorLibraryLoads);

// Why the platform named came up without a screen, from the messages Qt
// wrote while it started.
QString NoScreenCause(const std::vector<QtStartMessage>& before, const QString& platform,
                      const std::function<bool()>& cursorLibraryLoads);

// Whether the system can load libxcb-cursor.
bool XcbCursorLibraryLoads();
