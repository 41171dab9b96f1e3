#pragma once
// Qt ends the program with an abort when no platform can show a window (no
// display, a bogus -platform, a stale Wayland socket). While it starts, this
// holds Qt's messages back and turns such an end into one plain line on
// stderr and exit code 1. Once the application object stands, the messages
// held back go out as usual. A window system's library that writes to stderr
// by itself (libwayland's "Failed to create wl_display") still does, before
// our line.

class WindowSystemCheck {
public:
    WindowSystemCheck();
    ~WindowSystemCheck();
    WindowSystemCheck(const WindowSystemCheck&) = delete;
    WindowSystemCheck& operator=(const WindowSystemCheck&) = delete;
};
