#pragma once
// The text/number conversions the whole game uses. Scores live in cells as
// text, so every total and comparison goes through these.

#include <optional>
#include <string>
#include <string_view>

// Lenient: the leading decimal number of the text (after leading blanks),
// 0 when there is none, so an empty cell counts as 0.
double LenientNumber(std::string_view text);

// Strict: the whole text (blanks around it allowed) must be one decimal
// number; empty text is not a number.
std::optional<double> StrictNumber(std::string_view text);

// A number as text: whole numbers as plain digits, with no blank, decimal
// point or exponent ("150", never " 150" or "150.0").
std::string NumberText(double value);
