// Starts the game.
#include "CommandLine.h"
#include "EarlyFonts.h"
#include "Game.h"
#include "PlatformChoice.h"
#include "WindowSystemCheck.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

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

// Qt's messages go to stderr as Qt writes them, but never wait long for it:
// the sound's thread may hold stderr's lock for good (the sound library's
// complaint, written to a stderr that nobody reads), and a message then,
// such as the one that the display is gone before Qt's exit(1), would hold
// the window's thread for good. One that cannot go out in a tenth of a
// second or so is dropped.
void MessageWithoutWaiting(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray line = qFormatLogMessage(type, context, text).toLocal8Bit() + '\n';
    for (int tries = 0; ftrylockfile(stderr) != 0; ++tries) {
        if (tries == 20)
            return;
        usleep(5000);
    }
    if (pollfd err{STDERR_FILENO, POLLOUT, 0}; poll(&err, 1, 100) == 1 && err.revents == POLLOUT) {
        fwrite_unlocked(line.constData(), 1, std::size_t(line.size()), stderr);
        fflush_unlocked(stderr);
    }
    funlockfile(stderr);
}

// SIGTERM ends the game as the loss of its display does: exit() from the
// window's thread, where the sound module's exit handler sees to it that
// nothing the sound's thread holds delays it, and stdout is written out.
// Not QCoreApplication::exit(): a dialog's or a roll's own event loop would
// return to the game's code, which would go on with an answer never given
// (the record saved under no name). The handler only writes to a pipe that
// the event loop watches; a second SIGTERM ends the game at once.
int sigtermPipe[2] = {-1, -1};
void EndOnSigterm(QCoreApplication& app)
{
    if (pipe2(sigtermPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // SIGTERM ends the game the default way
    auto* notifier = new QSocketNotifier(sigtermPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { std::exit(128 + SIGTERM); });
    struct sigaction action{};
    action.sa_handler = [](int) {
        const int saved = errno;
        [[maybe_unused]] const ssize_t written = write(sigtermPipe[1], "", 1);
        errno = saved;
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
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
    qInstallMessageHandler(MessageWithoutWaiting);       // before the window-system check, which hands its messages on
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
    EndOnSigterm(app);
    Game game;
    game.start();
    return app.exec();
}
