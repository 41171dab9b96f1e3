#include "Conversions.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A number out of a double's range, which from_chars leaves unset: infinite
// or 0 by the side of its decimal exponent, as strtod gives it, read in the
// C locale so that the decimal point is always '.'.
double OutOfRange(std::string_view number)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string text(number);
    return strtod_l(text.c_str(), nullptr, c);
}

struct Scanned {
    double value = 0;
    std::size_t length = 0; // 0: no number at the start
};

// The decimal number at the start of text, as from_chars reads it (digits, a
// point, an exponent that counts only with its digits), and what ours takes
// that from_chars does not: a '+' sign; nor what it takes that ours does not:
// "inf", "nan".
Scanned ScanNumber(std::string_view text)
{
    std::size_t sign = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        sign = 1;
    }
    if (sign == text.size() || !(IsDigit(text[sign]) || text[sign] == '.'))
        return {};
    const char* first = text.data() + sign;
    double value = 0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error == std::errc::invalid_argument) // a point with no digit
        return {};
    if (error == std::errc::result_out_of_range)
        value = OutOfRange({first, std::size_t(end - first)});
    return {negative ? -value : value, std::size_t(end - text.data())};
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

} // namespace

double LenientNumber(std::string_view text) { return ScanNumber(TrimLeft(text)).value; }

std::optional<double> StrictNumber(std::string_view text)
{
    text = TrimLeft(text);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    const Scanned number = ScanNumber(text);
    if (number.length == 0 || number.length != text.size())
        return std::nullopt;
    return number.value;
}

std::string NumberText(double value)
{
    if (value == 0)
        return "0"; // also for -0
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        return std::string(buffer, result.ptr);
    }
    // Not reached by any score; shortest text that reads back to the same value.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
