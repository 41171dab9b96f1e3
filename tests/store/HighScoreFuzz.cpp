// Feeds arbitrary bytes to the high-score reader: it must never crash, and
// what it gives must be something the game can show.
#include "HighScoreFormat.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HighScoreRecord record = ParseHighScore(QByteArrayView(data, static_cast<qsizetype>(size)));
    if (!(record.Score >= 0 && record.Score < 1e15 && record.Score == std::trunc(record.Score)))
        std::abort();
    if (QString::fromStdString(record.Name).toStdString() != record.Name)
        std::abort(); // not valid UTF-8
    // A record we read must be written and read back unchanged.
    HighScoreRecord again = ParseHighScore(FormatHighScore(record.Name, record.Score));
    if (again.Name != record.Name || again.Score != record.Score)
        std::abort();
    return 0;
}
