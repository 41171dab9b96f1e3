#pragma once
// Where the record lives. A portable copy whose folder can be written, and
// is its player's own, keeps HighScore.txt beside the program; an installed
// copy, and a portable one in a folder it cannot use, keep it in the user's
// data folder, so a record is never lost for want of a writable place.
// Paths are bytes, as the system gives them: a folder's name need not be UTF-8.

#include <optional>
#include <string>
#include <vector>

struct RecordLocation {
    // The record is written to this file. None when the game has no place
    // for it: the program's folder cannot be used and there is no data folder.
    std::optional<std::string> path;
    std::vector<std::string> others; // where this copy may have saved before: read too, the highest counts
};

// What a save says when there is no place for the record.
inline constexpr const char* NoPlaceForTheRecord =
    "the game has no folder to keep it in: the program's folder cannot be used, and there is no data folder, "
    "since neither XDG_DATA_HOME, HOME nor the password database names an absolute folder short enough for the "
    "system to name";

// Decided once, at start. programFolder holds the executable; portable tells
// that the game's files lie beside it (no installed tree around it);
// dataFolder is the user's data folder for the game (UserDataFolder()), if
// there is one. A place whose record path the system cannot name (too long)
// is no place at all. Creates nothing: the data folder appears with the
// first save.
RecordLocation ChooseRecordLocation(const std::string& programFolder, bool portable,
                                    const std::optional<std::string>& dataFolder);

// $XDG_DATA_HOME/pentaro, by default ~/.local/share/pentaro. Relative
// folders are ignored (a relative HOME as an unset one: the home is then the
// password database's); none when no absolute folder is left.
std::optional<std::string> UserDataFolder();

// Whether a new record could replace HighScore.txt in the folder: a file can
// be created there (the new record and the lock are new files), and an
// existing record is not write-protected. Tried for real, since root passes
// every permission check but not a read-only mount.
bool RecordFolderIsWritable(const std::string& folder);

// Whether the folder may hold the record at all: one that others may write
// (group or world) is safe only when the player owns it, else anyone could
// plant or swap the record there.
bool RecordFolderIsThePlayers(const std::string& folder);
