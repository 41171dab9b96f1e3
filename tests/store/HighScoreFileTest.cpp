#include "HighScoreFile.h"

#include <gtest/gtest.h>

TEST(HighScoreFile, MissingFileGivesEmptyRecord)
{
    HighScoreFile file;
    auto record = file.Load("/nonexistent/HighScore.txt");
    EXPECT_EQ(record.Name, "");
    EXPECT_EQ(record.Score, 0);
}
