// Which Qt platform the game asks for, from the environment and the command line.
#include "PlatformChoice.h"
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// One row of the table. env lists just the variables that are set, and platform is the expected
// choice: nullopt means the function names none and leaves the matter to Qt.
struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::optional<std::string> platform;
};

// Qt tries the names of such a list from left to right, so xcb goes first and wayland is the
// fallback.
const std::string XThenWayland = "xcb;wayland";

// clang-format off
const Case Cases[] = {
    {"XWayland: both displays", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, XThenWayland},
    {"XWayland named by the session type only", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, {}, XThenWayland},
    {"plain X11 is Qt's own choice", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, {}, std::nullopt},
    {"Wayland alone", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, std::nullopt},
    {"no display at all", {}, {}, std::nullopt},
    {"the player's QT_QPA_PLATFORM", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}, {"QT_QPA_PLATFORM", "wayland"}}, {}, std::nullopt},
    {"-platform NAME", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}}, {"-platform", "wayland"}, std::nullopt},
    {"--platform NAME", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}}, {"--platform", "offscreen"}, std::nullopt},
    {"-platform=NAME", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}}, {"-platform=wayland"}, std::nullopt},
    {"other Qt options change nothing", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}}, {"-style", "Fusion", "-platformtheme", "gtk3"}, XThenWayland},
    {"a value that merely reads platform", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}}, {"-title", "platform"}, XThenWayland},
    {"-display NAME, no DISPLAY", {}, {"-display", ":5"}, "xcb"},
    {"-display=NAME, no DISPLAY", {{"XDG_SESSION_TYPE", "wayland"}}, {"-display=:5"}, "xcb"},
    {"-display NAME on Wayland: X11 alone reads it", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}}, {"--display", ":5"}, "xcb"},
    {"-display NAME with -platform", {}, {"-display", ":5", "-platform", "offscreen"}, std::nullopt},
    {"-display NAME with QT_QPA_PLATFORM", {{"QT_QPA_PLATFORM", "offscreen"}}, {"-display", ":5"}, std::nullopt},
    {"a value that merely reads display", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "w"}}, {"-title", "-display"}, XThenWayland},
};
// clang-format on
} // namespace

// The rows also fix which wish wins. With an empty environment, "-display :5" gives "xcb"; add
// "-platform offscreen" and the result is nullopt, because a platform the player named is left
// alone.
TEST(PlatformChoice, EveryCaseOfTheTable)
{
    for (const Case& c : Cases) {
        // Looks in the row's map and not in the process environment, so the display of the machine
        // running the tests does not come in through it. An absent name reads as an empty string.
        const auto env = [&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        };
        // The scan and the choice get the same lookup, so both judge one environment. EXPECT lets
        // the remaining rows run after a mismatch, and the name tells which row it was.
        EXPECT_EQ(ChooseQtPlatform(ScanCommandLine(c.args, env), env), c.platform) << c.name;
    }
}
