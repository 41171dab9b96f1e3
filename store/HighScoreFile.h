#pragma once
#include "Seams.h"
#include "SystemCalls.h"

#include <cstdint>
#include <optional>
#include <string>

// One "HighScore.txt" on disk, named by its path's bytes (a folder's name
// need not be UTF-8). Reading never changes the file; a new record replaces
// the old one whole or not at all, and never through a symbolic link.
class HighScoreFile {
public:
    // A record we write is one short line; a huge file costs no more than this.
    // Names of 10,000 characters, up to four bytes each, fit well within it.
    static constexpr std::int64_t ReadLimit = 256 * 1024;

    explicit HighScoreFile(SystemCalls calls = SystemCalls::Real()) : calls_(std::move(calls)) {}

    // A missing file is no record. One that is there but cannot be read
    // (a link, a folder, no permission, an I/O error) comes back with
    // Unreadable set: it is a record the game cannot see.
    HighScoreRecord Load(const std::string& path) const;
    // The reason when the record could not be saved; nothing on success.
    std::optional<std::string> Save(const std::string& path, const std::string& name, double score) const;

    // The temporary files a save makes beside path: path + "." + six letters or digits.
    static constexpr std::size_t TemporarySuffix = 6;
    static bool IsTemporaryName(const std::string& path, const std::string& candidate);

    // The system calls it makes, for the lock taken beside it.
    const SystemCalls& Calls() const { return calls_; }

private:
    SystemCalls calls_;
};

// The folder part of a path; "." for a bare name.
std::string FolderOf(const std::string& path);
