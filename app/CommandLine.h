#pragma once
// The command line, read before any application object exists: --help and
// --version must work with no display, and a missing display must give a
// plain message rather than Qt's abort. The game itself takes no input from
// it; Qt's own options pass through to Qt.

#include <functional>
#include <string>
#include <vector>

struct CommandLineOutcome {
    bool run = false;                     // start the game with qtArguments
    int exitCode = 0;                     // otherwise exit with this code ...
    std::string out;                      // ... after writing this to stdout
    std::string err;                      // ... and this to stderr
    bool platformGiven = false;           // the arguments name Qt's platform (-platform NAME)
    bool displayGiven = false;            // ... or an X display (-display NAME)
    std::vector<std::string> qtArguments; // what Qt is given, without the program name
};

// Reads one environment variable; empty when unset.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// args excludes the program name.
CommandLineOutcome ScanCommandLine(const std::vector<std::string>& args, const EnvironmentLookup& env);

std::string UsageText();
