// The Windows-1252 reading of names: byte by byte against glibc's converter
// as the test opens it (so that a glibc that changes is seen), and whole
// names against characters of the test's own.
#include "TextDecoding.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <map>
#include <optional>

namespace {

// The byte as glibc's converter reads it, or nothing when it refuses it.
std::optional<QString> systemReading(unsigned char byte)
{
    iconv_t converter = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (converter == iconv_t(-1))
        return QString("<no converter>");
    char in[1] = {char(byte)};
    char16_t out[4] = {};
    char* from = in;
    char* to = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    std::size_t result = iconv(converter, &from, &inLeft, &to, &outLeft);
    iconv_close(converter);
    if (result == std::size_t(-1))
        return std::nullopt;
    return QString::fromUtf16(out, qsizetype((sizeof out - outLeft) / sizeof(char16_t)));
}

TEST(DecodeText, HighBytesReadAsTheSystemReadsWindows1252)
{
    ASSERT_NE(systemReading('A'), QString("<no converter>")) << "glibc has no WINDOWS-1252 converter here";
    // Windows-1252 leaves these five undefined and glibc refuses them; the
    // game reads each as the C1 control of the same number.
    const std::map<unsigned char, char16_t> undefined = {
        {0x81, 0x81}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90}, {0x9D, 0x9D},
    };
    int compared = 0;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const char lone = char(byte); // never valid UTF-8 on its own
        QString ours = DecodeText(QByteArrayView(&lone, 1));
        std::optional<QString> system = systemReading((unsigned char)byte);
        if (auto it = undefined.find((unsigned char)byte); it != undefined.end()) {
            EXPECT_EQ(system, std::nullopt) << "glibc now defines this byte";
            EXPECT_EQ(ours, QString(QChar(it->second)));
            continue;
        }
        ASSERT_TRUE(system) << "glibc refuses a byte Windows-1252 defines";
        EXPECT_EQ(ours, *system);
        compared += byte < 0xA0;
    }
    EXPECT_EQ(compared, 27);
}

// Whole names, against the characters Windows-1252 gives them: an undefined
// byte amid others loses none of its neighbours, and valid UTF-8 stays UTF-8.
TEST(DecodeText, NamesReadAsWritten)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"Jos\xE9", QString::fromUtf16(u"Jos\u00E9")},
        {"\x80 5 \x9F", QString::fromUtf16(u"\u20AC 5 \u0178")},
        {"a\x81"
         "b\x9D\x8Dz\x93q\x94",
         QString::fromUtf16(u"a\u0081b\u009D\u008Dz\u201Cq\u201D")},
        {"\x90", QString::fromUtf16(u"\u0090")},
        {"Zo\xC3\xAB", QString::fromUtf16(u"Zo\u00EB")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(DecodeText(c.bytes), c.text);
    }
}

} // namespace
