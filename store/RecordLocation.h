#pragma once
// Where the record lives. A portable copy whose folder can be written keeps
// HighScore.txt beside the program; an installed copy, and a portable one in
// a folder that cannot be written, keep it in the user's data folder, so a
// record is never lost for want of a writable place.

#include <QString>

#include <optional>

struct RecordLocation {
    QString path;                     // the record is read from and written to this file
    std::optional<QString> carryOver; // read instead while path does not exist yet
};

// Decided once, at start. programFolder holds the executable; portable tells
// that the game's files lie beside it (Rollsound.wav there); dataFolder is
// the user's data folder for the game (UserDataFolder()). Creates nothing:
// the data folder appears with the first save.
RecordLocation ChooseRecordLocation(const QString& programFolder, bool portable, const QString& dataFolder);

// $XDG_DATA_HOME/pentaro, by default ~/.local/share/pentaro.
QString UserDataFolder();

// Whether a new record could replace HighScore.txt in the folder: a file can
// be created there (the new record and the lock are new files), and an
// existing record is not write-protected. Tried for real, since root passes
// every permission check but not a read-only mount.
bool RecordFolderIsWritable(const QString& folder);
