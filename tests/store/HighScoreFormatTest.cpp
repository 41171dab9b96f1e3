/*
 * Runs two tables of cases through the text side of the record, with no file involved:
 * ParseHighScore turns bytes into a name and a score, and FormatHighScore turns them back into one
 * line. A new case is a new row, and the loops name the failing row through SCOPED_TRACE.
 */
#include "HighScoreFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace std::string_literals;

namespace {

struct ParseCase {
    const char* what;
    // A std::string and not a C string, so that a row can hold a NUL byte.
    std::string bytes;
    std::string name;
    double score;
};

// A score counts when it is a whole number from 0 to 999999999999999; otherwise it reads as 0 and
// the name is kept. An unterminated quote swallows the comma, the digits and the line end, whose
// CR and LF become the two trailing spaces. The literal with the inner byte-order marks is split
// because the B of Bob would otherwise be read as part of the hex escape.
const ParseCase ParseCases[] = {
    // Our own line, and the shapes a hand edit can leave behind.
    {"our own line", "\"Bob\",300\r\n", "Bob", 300},
    {"no line end", "\"Bob\",300", "Bob", 300},
    {"unquoted and spaced", "Bob , 300", "Bob", 300},
    {"blanks around a quoted name", "  \"Bob\"  ,\t300 \r\n", "Bob", 300},
    {"score on the next line", "\"Bob\"\r\n300\r\n", "Bob", 300},
    {"lone CR ends a field", "\"Bob\"\r300", "Bob", 300},
    {"lone LF ends a field", "\"Bob\"\n300", "Bob", 300},
    {"comma inside quotes", "\"Ann, Bob\",7\r\n", "Ann, Bob", 7},
    {"text after the closing quote", "\"Bob\"xyz,300\r\n", "Bob", 300},
    {"quoted score", "\"Bob\",\"300\"", "Bob", 300},
    {"score with exponent", "\"Bob\",3e2", "Bob", 300},
    {"largest score", "\"Bob\",999999999999999", "Bob", 999999999999999},
    {"byte-order mark", "\xEF\xBB\xBF\"Bob\",300\r\n", "Bob", 300},
    {"byte-order mark inside a name",
     "\"\xEF\xBB\xBF\xEF\xBB\xBF"
     "Bob\",300",
     "  Bob", 300},
    {"only the first line counts", "\"Bob\",300\r\n\"Eve\",900\r\n", "Bob", 300},
    {"empty unquoted name", ",300", "", 300},
    {"quote inside an unquoted name", "Bo\"b,300", "Bo'b", 300},
    // Bad files: the name as far as it goes, score 0.
    {"empty", "", "", 0},
    {"blanks only", "   ", "", 0},
    {"lone CR", "\r", "", 0},
    {"one field", "\"Bob\"\r\n", "Bob", 0},
    {"no score after the comma", "\"Bob\",\r\n", "Bob", 0},
    {"abc", "abc", "abc", 0},
    {"score not a number", "\"Bob\",abc", "Bob", 0},
    {"score with trailing text", "\"Bob\",300pts", "Bob", 0},
    {"unterminated quote", "\"Bob", "Bob", 0},
    {"unterminated quote takes the rest", "\"Bob,300\r\n", "Bob,300  ", 0},
    {"negative score", "\"Bob\",-5", "Bob", 0},
    {"fractional score", "\"Bob\",2.5", "Bob", 0},
    {"score too large", "\"Bob\",1e15", "Bob", 0},
    {"score 1e300", "\"Bob\",1e300", "Bob", 0},
    {"score beyond double", "\"Bob\",1e999", "Bob", 0},
    {"negative zero", "\"Bob\",-0", "Bob", 0},
    // Text: UTF-8 when valid, else Windows-1252; controls shown as spaces.
    {"UTF-8 name", "\"Jos\xC3\xA9 \xF0\x9F\x8E\xB2\",1", "Jos\xC3\xA9 \xF0\x9F\x8E\xB2", 1},
    {"1252 name", "\"Jos\xE9\",1", "Jos\xC3\xA9", 1},
    {"1252 euro and quotes", "\"\x80\x93\x94\",1", "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D", 1},
    {"cut-off UTF-8 reads as 1252", "\"\xC3\",1", "\xC3\x83", 1},
    {"undefined 1252 byte is a control", "\"a\x81z\",1", "a z", 1},
    {"tab and NUL in a name", "\"a\tb\0c\",1"s, "a b c", 1},
};

TEST(ParseHighScore, ReadsWhatItCanAndNeverMore)
{
    for (const ParseCase& c : ParseCases) {
        SCOPED_TRACE(c.what);
        // The size is passed explicitly, so the NUL in the last row does not cut the input short.
        HighScoreRecord record = ParseHighScore(QByteArrayView(c.bytes.data(), qsizetype(c.bytes.size())));
        EXPECT_EQ(record.Name, c.name);
        // Exact comparison works because whole numbers below 2^53 have an exact double value, and
        // the largest score here is well under that.
        EXPECT_EQ(record.Score, c.score);
        // -0.0 equals 0.0, so the check above would let a negative zero through.
        EXPECT_FALSE(std::signbit(record.Score));
    }
}

struct FormatCase {
    const char* what;
    std::string name;
    double score;
    QByteArray line;
};

// Each control character becomes one space, so CR LF gives two. The twelve-digit score would come
// out in exponent form under default six-digit formatting.
const FormatCase FormatCases[] = {
    {"plain", "Ann", 250, "\"Ann\",250\r\n"},
    {"empty name, zero score", "", 0, "\"\",0\r\n"},
    {"comma kept", "Ann, Bob", 7, "\"Ann, Bob\",7\r\n"},
    {"quote becomes apostrophe", "Say \"hi\"", 1, "\"Say 'hi'\",1\r\n"},
    {"line breaks and tab become spaces", "a\r\nb\tc", 1, "\"a  b c\",1\r\n"},
    {"non-ASCII as UTF-8", "Zo\xC3\xAB", 1, "\"Zo\xC3\xAB\",1\r\n"},
    {"invalid UTF-8 taken as 1252", "Jos\xE9", 1, "\"Jos\xC3\xA9\",1\r\n"},
    {"large score in plain digits", "A", 123456789012, "\"A\",123456789012\r\n"},
};

TEST(FormatHighScore, WritesOneQuotedLine)
{
    for (const FormatCase& c : FormatCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatHighScore(c.name, c.score), c.line);
    }
}

} // namespace
