#pragma once
// Where the game's own files are, found from the folder of its executable:
// an installed tree is one whose data folder lies where the install puts it
// relative to the executable (so an installed tree can be moved); any other
// folder (the build folder, a copied folder) keeps everything beside the
// game. Paths are bytes: a folder's name need not be UTF-8.

#include <string>

struct InstallLayout {
    std::string programFolder; // the folder that holds the executable
    bool portable = false;     // everything lies beside the executable
    std::string soundFile;     // the roll sound
    std::string moduleFolder;  // the folder of the sound module
};

// An empty programFolder (unknown) gives a layout with nothing beside the
// game: no sound, no module, and not portable.
InstallLayout DetectInstallLayout(const std::string& programFolder);

// The folder of the running executable, from /proc/self/exe or, without
// /proc or when the dynamic loader was started with the game's path, from the
// path the game was opened by; empty if neither names it.
std::string ProgramFolder();
