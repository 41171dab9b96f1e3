#pragma once
#include "Seams.h"

#include <cstdint>

// "HighScore.txt" on disk. Reading never changes the file; a new record
// replaces the old one whole or not at all.
class HighScoreFile : public HighScoreStore {
public:
    // A record we write is one short line; a huge file costs no more than this.
    // Names of 10,000 characters, up to four bytes each, fit well within it.
    static constexpr std::int64_t ReadLimit = 256 * 1024;

    HighScoreRecord Load(const std::string& path) override;
    std::optional<std::string> Save(const std::string& path, const std::string& name, double score) override;
};
