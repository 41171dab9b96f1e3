#pragma once
// The one line of "HighScore.txt": "name",score CR LF.

#include "Seams.h"

#include <QByteArray>
#include <QByteArrayView>

#include <string>

// Reads the first two comma- or line-separated fields of the bytes as name and
// score. Never fails: whatever cannot be read gives an empty name or score 0.
HighScoreRecord ParseHighScore(QByteArrayView bytes);

// The line that ParseHighScore reads back as the same record. A double quote
// in the name becomes an apostrophe and control characters become spaces,
// since the line has no way to escape them. ParseHighScore cleans names alike.
QByteArray FormatHighScore(const std::string& name, double score);
