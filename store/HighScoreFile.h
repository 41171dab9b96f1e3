#pragma once
#include "Seams.h"

#include <QSaveFile>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// One "HighScore.txt" on disk. Reading never changes the file; a new record
// replaces the old one whole or not at all.
class HighScoreFile {
public:
    // A record we write is one short line; a huge file costs no more than this.
    // Names of 10,000 characters, up to four bytes each, fit well within it.
    static constexpr std::int64_t ReadLimit = 256 * 1024;

    // The last step of a save, which puts the new file in place of the old
    // one. Tests replace it to see a failing commit handled.
    using Commit = std::function<bool(QSaveFile&)>;

    explicit HighScoreFile(Commit commit = {}) : commit_(std::move(commit)) {}

    HighScoreRecord Load(const std::string& path) const;
    // The reason when the record could not be saved; nothing on success.
    std::optional<std::string> Save(const std::string& path, const std::string& name, double score) const;

private:
    Commit commit_;
};
