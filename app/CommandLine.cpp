/*
 * Sorts the arguments into the game's own options, Qt's options and mistakes, and hands the result
 * back as data, so nothing is printed and the process does not end here. ScanCommandLine gets each
 * bare name from OptionName and looks it up in the tables, which serve to recognise Qt's options,
 * not to act on them. A mistake ends the scan at once, while help, version and the display check
 * wait until every argument has passed.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

#ifndef PENTARO_VERSION
#error "the build must define PENTARO_VERSION"
#endif

namespace {
// The options QGuiApplication, QApplication and the X11 and Wayland
// platforms read themselves; Qt takes each with one dash or two.
constexpr std::array<std::string_view, 15> QtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry", "qwindowtitle",
    "title",    "qwindowicon",        "icon",          "session", "display",         "style",    "stylesheet",
    "name",
};
constexpr std::array<std::string_view, 6> QtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
// Spelt -style=NAME too.
constexpr std::array<std::string_view, 3> QtOptionsWithEquals{"style=", "stylesheet=", "qmljsdebugger="};

template <std::size_t N> bool OneOf(std::string_view word, const std::array<std::string_view, N>& list)
{
    for (std::string_view w : list)
        if (w == word)
            return true;
    return false;
}

// Each prefix keeps its equals sign, so "style=fusion" matches while "styles" does not.
bool HasEqualsForm(std::string_view name)
{
    return std::any_of(QtOptionsWithEquals.begin(), QtOptionsWithEquals.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

CommandLineOutcome Exit(int code, std::string out, std::string err)
{
    return CommandLineOutcome{false, code, std::move(out), std::move(err)};
}
} // namespace

std::string_view OptionName(std::string_view arg)
{
    // A lone "-" counts as no option. "--" passes this test but loses both dashes, so its name is
    // empty as well. The result views the caller's characters and must not outlive them.
    if (arg.size() < 2 || arg[0] != '-')
        return {};
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    return arg;
}

std::string UsageText()
{
    return "Usage: pentaro [-h | --help] [-v | --version] [Qt options such as -platform NAME, -style NAME]\n"
           "A dice game: roll five dice up to three times a turn and fill the score sheet.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n";
}

CommandLineOutcome ScanCommandLine(const std::vector<std::string>& args, const EnvironmentLookup& env)
{
    bool help = false;
    bool version = false;
    bool platformChosen = !env("QT_QPA_PLATFORM").empty();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::string_view name = OptionName(arg);
        // The whole argument is compared, dashes included: "-help" is therefore refused as
        // unknown.
        if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "-v" || arg == "--version") {
            version = true;
        } else if (OneOf(name, QtOptionsWithValue)) {
            if (i + 1 == args.size())
                return Exit(2, {}, "pentaro: option '" + arg + "' needs a value\n" + UsageText());
            if (name == "platform")
                platformChosen = true;
            // Steps over the value so that it is not judged itself: in "-title --help" the second
            // word is a title, not a request for help.
            ++i;
        } else if (name.empty()) {
            return Exit(2, {}, "pentaro: unexpected argument '" + arg + "'\n" + UsageText());
        } else if (!OneOf(name, QtFlags) && !HasEqualsForm(name)) {
            return Exit(2, {}, "pentaro: unknown option '" + arg + "'\n" + UsageText());
        }
    }
    // Help wins over version in either order, and both come before the display check so that they
    // work without one.
    if (help)
        return Exit(0, UsageText(), {});
    if (version)
        return Exit(0, std::string("pentaro ") + PENTARO_VERSION + "\n", {});
    if (!platformChosen && env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty())
        return Exit(1, {}, "pentaro: cannot open a display (DISPLAY and WAYLAND_DISPLAY are unset)\n");
    CommandLineOutcome outcome;
    outcome.run = true;
    return outcome;
}
