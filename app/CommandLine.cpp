#include "CommandLine.h"

#include "Rules.h"

#include <QCommandLineParser>
#include <QStringList>

#ifndef PENTARO_VERSION
#error "the build must define PENTARO_VERSION"
#endif

namespace {
// The options QGuiApplication, QApplication and the X11 and Wayland
// platforms read themselves, with a value and without; Qt takes each with
// one dash or two.
const QStringList QtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry", "qwindowtitle",
    "title",    "qwindowicon",        "icon",          "session", "display",         "style",    "stylesheet",
    "name",     "qmljsdebugger",
};
const QStringList QtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// An option's name without its one or two leading dashes.
QString OptionName(const QString& word)
{
    return word.startsWith(u"--") ? word.mid(2) : word.startsWith(u'-') ? word.mid(1) : QString();
}

CommandLineOutcome Exit(int code, std::string out, std::string err)
{
    return {false, code, std::move(out), std::move(err), false, false, {}};
}

CommandLineOutcome Refuse(const std::string& why) { return Exit(2, {}, "pentaro: " + why + "\n" + UsageText()); }
} // namespace

std::string UsageText()
{
    // In words, as the README, the man page and the menu entry say it.
    static_assert(RollsPerTurn == 3, "the help says three rolls a turn");
    return "Usage: pentaro [-h | --help] [-v | --version] [Qt options such as -platform NAME, -style NAME]\n"
           "A dice game: roll five dice up to three times a turn and fill the score sheet.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n";
}

CommandLineOutcome ScanCommandLine(const std::vector<std::string>& args, const EnvironmentLookup& env)
{
    QCommandLineParser parser;
    // -platform is one option, as Qt reads it, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, {}), version({"v", "version"}, {});
    parser.addOptions({help, version});
    for (const QString& name : QtOptionsWithValue)
        parser.addOption(QCommandLineOption(name, {}, "value"));
    for (const QString& name : QtFlags)
        parser.addOption(QCommandLineOption(name, {}));

    QStringList words{"pentaro"};
    for (const std::string& arg : args)
        words << QString::fromLocal8Bit(arg);
    const bool parsed = parser.parse(words);

    // The first argument at fault, in the player's own bytes, read word by
    // word as Qt and the parser read them: an option that takes a value takes
    // the next word, whatever it looks like ("-title -style": the title is
    // "-style"), so a word left after it is stray. At fault: an unknown
    // option (a flag given a value among them: -reverse=1), or a word that is
    // no option ("--" too: the game takes no file names after it either).
    const QStringList unknown = parser.unknownOptionNames();
    std::vector<std::string> qtArguments;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const QString& word = words[qsizetype(i) + 1];
        const bool option = word.startsWith(u'-') && word != u"-" && word != u"--";
        const QString name = OptionName(word).section(u'=', 0, 0);
        if (option && QtOptionsWithValue.contains(name)) {
            // Qt reads no "-name=value": it goes on to Qt as two words.
            if (const std::size_t equals = args[i].find('='); equals != std::string::npos) {
                qtArguments.push_back(args[i].substr(0, equals));
                qtArguments.push_back(args[i].substr(equals + 1));
            } else if (i + 1 < args.size()) {
                qtArguments.push_back(args[i]);
                qtArguments.push_back(args[++i]);
            } else {
                return Refuse("option '" + args[i] + "' needs a value");
            }
            continue;
        }
        if (!option)
            return Refuse("unexpected argument '" + args[i] + "'");
        if (unknown.contains(name) || word.contains(u'='))
            return Refuse("unknown option '" + args[i] + "'");
        qtArguments.push_back(args[i]);
    }
    if (!parsed) // the walk above refuses whatever the parser does
        return Refuse("cannot read the command line: " + parser.errorText().toStdString());
    if (parser.isSet(help))
        return Exit(0, UsageText(), {});
    if (parser.isSet(version))
        return Exit(0, std::string("pentaro ") + PENTARO_VERSION + "\n", {});
    CommandLineOutcome run{true, 0, {}, {}, parser.isSet("platform"), parser.isSet("display"), std::move(qtArguments)};
    if (!run.platformGiven && !run.displayGiven && env("QT_QPA_PLATFORM").empty() && env("DISPLAY").empty() &&
        env("WAYLAND_DISPLAY").empty())
        return Exit(1, {}, "pentaro: cannot open a display (DISPLAY and WAYLAND_DISPLAY are unset)\n");
    return run; // the game runs
}
