#pragma once
// Where the game's own files are, found from the folder of its executable: a
// folder that holds Rollsound.wav beside the game (the build folder, a copied
// folder) keeps everything there; otherwise the installed layout, reached by
// paths relative to the executable so that an installed tree can be moved.

#include <QString>

struct InstallLayout {
    QString programFolder; // the folder that holds the executable
    bool portable = false; // everything lies beside the executable
    QString soundFile;     // the roll sound
    QString moduleFolder;  // the folder of the sound module
};

InstallLayout DetectInstallLayout(const QString& programFolder);
