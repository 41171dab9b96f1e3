// Starts the game.
#include "CommandLine.h"
#include "EarlyFonts.h"
#include "Game.h"
#include "PlatformChoice.h"
#include "WindowSystemCheck.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifndef PENTARO_APP_ID
#error "the build must define PENTARO_APP_ID"
#endif

namespace {
// The end of a run that shows no window. The help or version not written (a
// full disk, a closed output) is a failure of its own, told as Debian's core
// tools tell it; fclose catches what only the last flush finds.
int Finish(const CommandLineOutcome& outcome)
{
    if (!outcome.out.empty() && (std::fputs(outcome.out.c_str(), stdout) == EOF || std::fclose(stdout) != 0)) {
        std::fprintf(stderr, "pentaro: write error: %s\n", std::strerror(errno));
        return 1;
    }
    std::fputs(outcome.err.c_str(), stderr);
    return outcome.exitCode;
}
} // namespace

int main(int argc, char* argv[])
{
    // Before QApplication: it would need a display even to print the help.
    const auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLineOutcome outcome = ScanCommandLine(args, env);
    if (!outcome.run)
        return Finish(outcome);
    if (const std::optional<std::string> platform = ChooseQtPlatform(outcome, env))
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1); // read by the application object
    const std::jthread fonts = ReadFontConfigurationAside();
    // One plain line and exit 1, not Qt's abort, when no window can be shown.
    std::optional<WindowSystemCheck> check(std::in_place);
    // Qt is given the words as it reads them ("-platform=NAME" as two); it
    // keeps the array for the life of the application object.
    std::vector<char*> qtArgv{argv[0]};
    for (const std::string& word : outcome.qtArguments)
        qtArgv.push_back(const_cast<char*>(word.c_str()));
    int qtArgc = int(qtArgv.size());
    qtArgv.push_back(nullptr);
    QApplication app(qtArgc, qtArgv.data());
    check.reset();                                       // Qt's own messages from its start go out as usual
    QApplication::setApplicationName("Pentaro");         // the title of a box given none
    QGuiApplication::setDesktopFileName(PENTARO_APP_ID); // the menu entry and icon the desktop matches
    Game game;
    game.start();
    return app.exec();
}
