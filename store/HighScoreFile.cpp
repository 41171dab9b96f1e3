#include "HighScoreFile.h"

HighScoreRecord HighScoreFile::Load(const std::string&)
{
    return {};
}

std::optional<std::string> HighScoreFile::Save(const std::string&, const std::string&, double)
{
    return "not written yet";
}
