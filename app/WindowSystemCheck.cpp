#include "WindowSystemCheck.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace {

QtMessageHandler previous = nullptr;
std::vector<QtStartMessage> held;

QString firstLine(const QString& text)
{
    QString line = text.section(u'\n', 0, 0).trimmed();
    if (line.endsWith(QLatin1String("could not connect to display")))
        line += QLatin1String(" (DISPLAY is unset)");
    return line;
}

[[noreturn]] void endWith(const QString& cause)
{
    std::fprintf(stderr, "pentaro: cannot show the game's window: %s\n", cause.toLocal8Bit().constData());
    std::_Exit(1);
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held.push_back({type, context.category, text});
        return;
    }
    endWith(WindowFailureCause(held, text, XcbCursorLibraryLoads));
}

// The messages that name a cause ("could not connect to display :99"),
// rather than the plugin loader's "could not load ... even though it was
// found" that follows each, nor QStandardPaths' word on the runtime folder
// that any start outside a session may bring. Qt from 6.5 blames a missing
// libxcb-cursor whenever the X11 plugin fails, even for want of a display:
// that hint counts only when the library is indeed wanting.
QStringList NamedCauses(const std::vector<QtStartMessage>& before, const std::function<bool()>& cursorLibraryLoads)
{
    QStringList causes;
    for (const QtStartMessage& m : before)
        if ((m.type == QtWarningMsg || m.type == QtCriticalMsg) &&
            !m.text.contains(QLatin1String("even though it was found")) &&
            !m.text.startsWith(QLatin1String("QStandardPaths:")) &&
            !(m.text.contains(QLatin1String("xcb-cursor")) && cursorLibraryLoads()))
            causes << firstLine(m.text);
    return causes;
}

} // namespace

QString WindowFailureCause(const std::vector<QtStartMessage>& before, const QString& fatal,
                           const std::function<bool()>& cursorLibraryLoads)
{
    // Else the fatal message's own reason ("no Qt platform plugin could be
    // initialized").
    QStringList causes = NamedCauses(before, cursorLibraryLoads);
    if (causes.isEmpty())
        causes
            << firstLine(fatal).section(u'.', 0, 0).remove(QLatin1String("This application failed to start because "));
    return causes.join(QLatin1String("; "));
}

QString NoScreenCause(const std::vector<QtStartMessage>& before, const QString& platform,
                      const std::function<bool()>& cursorLibraryLoads)
{
    QString cause = QStringLiteral("the platform '%1' has no screen").arg(platform);
    const QStringList causes = NamedCauses(before, cursorLibraryLoads);
    if (!causes.isEmpty())
        cause += QLatin1String(": ") + causes.join(QLatin1String("; "));
    return cause;
}

bool XcbCursorLibraryLoads()
{
    // Loaded for the question only: the program ends right after.
    return dlopen("libxcb-cursor.so.0", RTLD_LAZY | RTLD_LOCAL) != nullptr;
}

WindowSystemCheck::WindowSystemCheck() { previous = qInstallMessageHandler(holdOrEnd); }

WindowSystemCheck::~WindowSystemCheck()
{
    // A platform may come up with no screen at all (linuxfb without its
    // framebuffer): Qt only warns, and the first window sized or placed on
    // the missing screen crashes.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !QGuiApplication::primaryScreen())
        endWith(NoScreenCause(held, QGuiApplication::platformName(), XcbCursorLibraryLoads));
    qInstallMessageHandler(previous);
    for (const QtStartMessage& m : held)
        (previous ? previous : qt_message_output)(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category), m.text);
    held.clear();
}
