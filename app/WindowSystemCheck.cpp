#include "WindowSystemCheck.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Held {
    QtMsgType type;
    const char* category; // Qt's own string, alive to the end
    QString text;
};

QtMessageHandler previous = nullptr;
std::vector<Held> held;

QString firstLine(const QString& text)
{
    QString line = text.section(u'\n', 0, 0).trimmed();
    if (line.endsWith(QLatin1String("could not connect to display")))
        line += QLatin1String(" (DISPLAY is unset)");
    return line;
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held.push_back({type, context.category, text});
        return;
    }
    // The messages that name a cause ("could not connect to display :99"),
    // rather than the plugin loader's "could not load ... even though it was
    // found" that follows each; else the fatal message's own reason ("no Qt
    // platform plugin could be initialized").
    QStringList causes;
    for (const Held& m : held)
        if ((m.type == QtWarningMsg || m.type == QtCriticalMsg) &&
            !m.text.contains(QLatin1String("even though it was found")))
            causes << firstLine(m.text);
    if (causes.isEmpty())
        causes
            << firstLine(text).section(u'.', 0, 0).remove(QLatin1String("This application failed to start because "));
    std::fprintf(stderr, "pentaro: cannot show the game's window: %s\n",
                 causes.join(QLatin1String("; ")).toLocal8Bit().constData());
    std::_Exit(1);
}

} // namespace

WindowSystemCheck::WindowSystemCheck() { previous = qInstallMessageHandler(holdOrEnd); }

WindowSystemCheck::~WindowSystemCheck()
{
    qInstallMessageHandler(previous);
    for (const Held& m : held)
        (previous ? previous : qt_message_output)(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category), m.text);
    held.clear();
}
