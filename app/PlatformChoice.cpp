#include "PlatformChoice.h"

std::optional<std::string> ChooseQtPlatform(const CommandLineOutcome& line, const EnvironmentLookup& env)
{
    if (line.platformGiven || !env("QT_QPA_PLATFORM").empty())
        return std::nullopt;
    // An X display named on the command line is for the X11 platform alone,
    // whatever the session: only it reads -display, and a failure to reach
    // that server must be told, not met by a Wayland window.
    if (line.displayGiven)
        return "xcb";
    if (env("DISPLAY").empty())
        return std::nullopt;
    // Qt picks Wayland from either of these although an X server is at hand.
    const bool wayland = !env("WAYLAND_DISPLAY").empty() || env("XDG_SESSION_TYPE") == "wayland";
    if (!wayland)
        return std::nullopt;
    // Wayland stays the fallback should the X server not answer.
    return "xcb;wayland";
}
