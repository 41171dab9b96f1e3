#pragma once
// The one line of "HighScore.txt": "name",score CR LF.

#include "Seams.h"

#include <QByteArray>
#include <QByteArrayView>

#include <string>

// Reads the first two fields of the bytes as name and score. Fields end at a
// comma or a line end (CR LF, CR or LF). A quoted field runs to the next
// quote, commas and line ends included, and drops what follows it up to the
// separator; an unterminated one takes all the rest. An unquoted field is
// trimmed. Only a whole score from 0 up to 1e15 counts. Never fails: what
// cannot be read gives an empty name or score 0.
HighScoreRecord ParseHighScore(QByteArrayView bytes);

// The line that ParseHighScore reads back as the same record. A double quote
// in the name becomes an apostrophe and control characters become spaces,
// since the line has no way to escape them; ParseHighScore cleans names
// alike. A name that is not valid UTF-8 is taken as Windows-1252, as on
// reading, and always written as UTF-8.
QByteArray FormatHighScore(const std::string& name, double score);
