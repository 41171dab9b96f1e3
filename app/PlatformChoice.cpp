#include "PlatformChoice.h"

std::optional<std::string> ChooseQtPlatform(bool platformGiven, const EnvironmentLookup& env)
{
    if (platformGiven || !env("QT_QPA_PLATFORM").empty() || env("DISPLAY").empty())
        return std::nullopt;
    // Qt picks Wayland from either of these although an X server is at hand.
    const bool wayland = !env("WAYLAND_DISPLAY").empty() || env("XDG_SESSION_TYPE") == "wayland";
    if (!wayland)
        return std::nullopt;
    // Wayland stays the fallback should the X server not answer.
    return "xcb;wayland";
}
