#include "WindowSystemCheck.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Held {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

QtMessageHandler previous = nullptr;
std::vector<Held>* held = nullptr;
int savedStderr = -1; // the real stderr while Qt's start writes into a file of ours
int startOutput = -1; // what the window system's libraries wrote meanwhile

QString firstLine(const QString& text)
{
    QString line = text.section(u'\n', 0, 0).trimmed();
    if (line.endsWith(QLatin1String("could not connect to display")))
        line += QLatin1String(" (DISPLAY is unset)");
    return line;
}

// The messages that name a cause ("could not connect to display :99"),
// rather than the plugin loader's "could not load" that follows each.
QString cause(const QString& fatal)
{
    QStringList causes, loader;
    for (const Held& message : *held) {
        if (message.type != QtWarningMsg && message.type != QtCriticalMsg)
            continue;
        const bool fromLoader = message.category && std::strcmp(message.category, "qt.qpa.plugin") == 0 &&
                                message.text.contains(QLatin1String("even though it was found"));
        (fromLoader ? loader : causes) << firstLine(message.text);
    }
    if (!causes.isEmpty())
        return causes.join(QLatin1String("; "));
    // "This application failed to start because no Qt platform plugin could be initialized."
    QString why = firstLine(fatal).section(u'.', 0, 0);
    why.remove(QLatin1String("This application failed to start because "));
    return why;
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held->push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    dup2(savedStderr, STDERR_FILENO);
    const QByteArray line = "pentaro: cannot show the game's window: " + cause(text).toLocal8Bit() + "\n";
    if (write(STDERR_FILENO, line.constData(), std::size_t(line.size())) < 0) {
        // Nowhere left to say it; the exit code still tells.
    }
    _exit(1);
}

// Copies what was written meanwhile to the real stderr.
void replay(int from)
{
    char buffer[4096];
    lseek(from, 0, SEEK_SET);
    for (ssize_t got; (got = read(from, buffer, sizeof buffer)) > 0;)
        if (write(STDERR_FILENO, buffer, std::size_t(got)) < 0)
            break;
}

} // namespace

WindowSystemCheck::WindowSystemCheck()
{
    held = new std::vector<Held>;
    previous = qInstallMessageHandler(holdOrEnd);
    // The window system's libraries write to stderr themselves ("Failed to
    // create wl_display"): held back too, in a file in memory.
    std::fflush(stderr);
    startOutput = memfd_create("pentaro-start", MFD_CLOEXEC);
    savedStderr = startOutput >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
    if (savedStderr >= 0)
        dup2(startOutput, STDERR_FILENO);
    else
        savedStderr = STDERR_FILENO;
}

WindowSystemCheck::~WindowSystemCheck()
{
    std::fflush(stderr);
    if (savedStderr != STDERR_FILENO) {
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);
        replay(startOutput);
    }
    if (startOutput >= 0)
        close(startOutput);
    qInstallMessageHandler(previous);
    std::vector<Held>* messages = std::exchange(held, nullptr);
    for (const Held& m : *messages) {
        const QMessageLogContext context(m.file, m.line, m.function, m.category);
        if (previous)
            previous(m.type, context, m.text);
        else
            qt_message_output(m.type, context, m.text);
    }
    delete messages;
}
