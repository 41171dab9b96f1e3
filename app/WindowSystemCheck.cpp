#include "WindowSystemCheck.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Held {
    QtMsgType type;
    const char *file, *function, *category; // Qt's own strings, alive to the end
    int line;
    QString text;
};

QtMessageHandler previous = nullptr;
std::vector<Held>* held = nullptr;

QString firstLine(const QString& text)
{
    QString line = text.section(u'\n', 0, 0).trimmed();
    if (line.endsWith(QLatin1String("could not connect to display")))
        line += QLatin1String(" (DISPLAY is unset)");
    return line;
}

// The messages that name a cause ("could not connect to display :99"),
// rather than the plugin loader's "could not load" that follows each; else
// the fatal message's own reason ("no Qt platform plugin could be initialized").
QString cause(const QString& fatal)
{
    QStringList causes;
    for (const Held& m : *held)
        if ((m.type == QtWarningMsg || m.type == QtCriticalMsg) &&
            !(m.category && std::strcmp(m.category, "qt.qpa.plugin") == 0 &&
              m.text.contains(QLatin1String("even though it was found"))))
            causes << firstLine(m.text);
    if (!causes.isEmpty())
        return causes.join(QLatin1String("; "));
    return firstLine(fatal).section(u'.', 0, 0).remove(QLatin1String("This application failed to start because "));
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held->push_back({type, context.file, context.function, context.category, context.line, text});
        return;
    }
    std::fprintf(stderr, "pentaro: cannot show the game's window: %s\n", cause(text).toLocal8Bit().constData());
    std::_Exit(1);
}

} // namespace

WindowSystemCheck::WindowSystemCheck()
{
    held = new std::vector<Held>;
    previous = qInstallMessageHandler(holdOrEnd);
}

WindowSystemCheck::~WindowSystemCheck()
{
    qInstallMessageHandler(previous);
    for (const Held& m : *held) {
        const QMessageLogContext context(m.file, m.line, m.function, m.category);
        (previous ? previous : qt_message_output)(m.type, context, m.text);
    }
    delete held;
    held = nullptr;
}
