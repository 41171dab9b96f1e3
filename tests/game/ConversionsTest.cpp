/*
 * Fixes how text becomes a number and a number becomes text. The lenient reading takes the number
 * the text starts with, or 0 if there is none; the strict one gives nullopt unless the whole text,
 * apart from blanks around it, is a number. NumberText must write what LenientNumber reads back as
 * the same double.
 */
#include "Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

struct ConversionCase {
    const char* text;
    double lenient;
    std::optional<double> strict;
};

TEST(Conversions, EdgeTexts)
{
    const ConversionCase cases[] = {
        {"", 0, std::nullopt},
        {" 12", 12, 12},
        {"12 ", 12, 12},
        {"12abc", 12, std::nullopt},
        {"abc", 0, std::nullopt},
        {"-5", -5, -5},
        {"+5", 5, 5},
        {"3.0", 3, 3},
        {"2.5", 2.5, 2.5},
        {".5", 0.5, 0.5},
        {"1e3", 1000, 1000},
        {"1E3", 1000, 1000},
        {"2E-1", 0.2, 0.2},
        {"1e", 1, std::nullopt},
        {"1E", 1, std::nullopt},
        {"\t12\t", 12, 12},
        {"\t 7 \t", 7, 7},
        {"1\t2", 1, std::nullopt},
        {"007", 7, 7},
        {"150", 150, 150},
        {"-", 0, std::nullopt},
        {".", 0, std::nullopt},
        {"1 2", 1, std::nullopt},
        {"0x10", 0, std::nullopt},
        {"inf", 0, std::nullopt},
        {"nan", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        // The quotes make blanks and tabs at the ends visible in a failure.
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(LenientNumber(c.text), c.lenient);
        EXPECT_EQ(StrictNumber(c.text), c.strict);
    }
}

// Out of a double's range by an exponent or by digits alone: too large is
// infinite, too small is 0, whichever way the text says it.
TEST(Conversions, OutOfRangeNumbersKeepTheirSide)
{
    EXPECT_TRUE(std::isinf(LenientNumber("1e400")));
    EXPECT_EQ(LenientNumber("1e-400"), 0);
    // isinf holds for both infinities, so the sign needs a check of its own.
    EXPECT_TRUE(std::isinf(LenientNumber("-1e400")) && LenientNumber("-1e400") < 0);
    // tiny is 1e-401, below the smallest double, and huge is 1e400 less 1, above the largest.
    const std::string tiny = "0." + std::string(400, '0') + "1", huge = std::string(400, '9');
    EXPECT_EQ(LenientNumber(tiny), 0);
    EXPECT_EQ(StrictNumber(tiny), 0.0);
    EXPECT_TRUE(std::isinf(LenientNumber(huge)));
    // 1e-401 times 1e400 is 0.1, so digits and exponent must be weighed together: rounding the
    // digits to 0 first would lose the value.
    EXPECT_EQ(LenientNumber(tiny + "e400"), 0.1); // back in range
}

TEST(Conversions, WholeNumbersArePlainDigits)
{
    EXPECT_EQ(NumberText(0), "0");
    // Negative zero compares equal to 0, but common formatting would print its minus sign.
    EXPECT_EQ(NumberText(-0.0), "0");
    EXPECT_EQ(NumberText(3.0f), "3");
    EXPECT_EQ(NumberText(150), "150");
    EXPECT_EQ(NumberText(35 + 63), "98");
    EXPECT_EQ(NumberText(123456789012345.0), "123456789012345");
    EXPECT_EQ(NumberText(2.5), "2.5");
}

TEST(Conversions, NumberTextReadsBack)
{
    // 1e20 is too large for a 64-bit integer, and 0.1 has no exact binary form.
    for (double v : {0.0, 1.0, 50.0, 150.0, 1575.0, 2.5, 1e20, 0.1})
        EXPECT_EQ(LenientNumber(NumberText(v)), v) << v;
}
