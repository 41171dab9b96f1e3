// Starts the game.
#include "CommandLine.h"
#include "EarlyFonts.h"
#include "Game.h"
#include "PlatformChoice.h"
#include "WindowSystemCheck.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

#ifndef PENTARO_APP_ID
#error "the build must define PENTARO_APP_ID"
#endif

int main(int argc, char* argv[])
{
    // Before QApplication: it would need a display even to print the help.
    const auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLineOutcome outcome = ScanCommandLine(args, env);
    if (!outcome.run) {
        std::fputs(outcome.out.c_str(), stdout);
        std::fputs(outcome.err.c_str(), stderr);
        return outcome.exitCode;
    }
    if (const std::optional<std::string> platform = ChooseQtPlatform(outcome.platformGiven, env))
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1); // read by the application object
    const std::jthread fonts = ReadFontConfigurationAside();
    // One plain line and exit 1, not Qt's abort, when no window can be shown.
    std::optional<WindowSystemCheck> check(std::in_place);
    QApplication app(argc, argv);
    check.reset();                                       // Qt's own messages from its start go out as usual
    QApplication::setApplicationName("Pentaro");         // the title of a box given none
    QGuiApplication::setDesktopFileName(PENTARO_APP_ID); // the menu entry and icon the desktop matches
    Game game;
    game.start();
    return app.exec();
}
