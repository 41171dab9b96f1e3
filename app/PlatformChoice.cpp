#include "PlatformChoice.h"

#include <cstdlib>
#include <string_view>

namespace {
// -platform also as -platform=NAME.
bool NamesPlatform(std::string_view arg)
{
    const std::string_view name = OptionName(arg);
    return name == "platform" || name.starts_with("platform=");
}
} // namespace

std::optional<std::string> ChooseQtPlatform(const std::vector<std::string>& args, const EnvironmentLookup& env)
{
    if (!env("QT_QPA_PLATFORM").empty())
        return std::nullopt;
    for (const std::string& arg : args)
        if (NamesPlatform(arg))
            return std::nullopt;
    if (env("DISPLAY").empty())
        return std::nullopt;
    // Qt picks Wayland from either of these although an X server is at hand.
    const bool wayland = !env("WAYLAND_DISPLAY").empty() || env("XDG_SESSION_TYPE") == "wayland";
    if (!wayland)
        return std::nullopt;
    // Wayland stays the fallback should the X server not answer.
    return "xcb;wayland";
}

void ApplyQtPlatformChoice(const std::vector<std::string>& args, const EnvironmentLookup& env)
{
    if (const std::optional<std::string> platform = ChooseQtPlatform(args, env))
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
}
