#pragma once
#include "Seams.h"

// "HighScore.txt": one line, the name in double quotes, a comma, the score.
class HighScoreFile : public HighScoreStore {
public:
    HighScoreRecord Load(const std::string& path) override;
    std::optional<std::string> Save(const std::string& path, const std::string& name, double score) override;
};
