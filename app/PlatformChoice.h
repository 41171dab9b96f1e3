#pragma once
// Which Qt platform the game asks for, decided before the application object
// exists. Under XWayland the game runs on X11, where the desktop draws its
// title bar from the window's hints (no maximize button on a fixed window);
// Qt's own Wayland title bar would offer one.

#include "CommandLine.h"

#include <optional>
#include <string>

// The value for QT_QPA_PLATFORM, or nothing to leave Qt its own choice (the
// player's QT_QPA_PLATFORM or -platform, plain X11, Wayland alone). line is
// the command line read (ScanCommandLine) of a game that runs.
std::optional<std::string> ChooseQtPlatform(const CommandLineOutcome& line, const EnvironmentLookup& env);
