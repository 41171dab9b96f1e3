#include "Scoring.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

std::string copies(int n, int d) { return std::string(std::size_t(n), char('0' + d)); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The dice string is sorted, so "n dice show d" is "n copies of d stand in it".
bool hasRun(const std::string& DiceString, int n)
{
    for (int d = 1; d <= 6; ++d)
        if (contains(DiceString, copies(n, d)))
            return true;
    return false;
}

bool hasAll(const std::string& DiceString, std::initializer_list<int> digits)
{
    for (int d : digits)
        if (!contains(DiceString, copies(1, d)))
            return false;
    return true;
}

std::int16_t sumOfFaces(const DiceArray& DiceValues)
{
    std::int16_t result = 0;
    for (int k = 1; k <= 5; ++k)
        result = static_cast<std::int16_t>(std::lround(result + FaceNumber(DiceValues(k))));
    return result;
}

} // namespace

std::int16_t ScoreValue(const DiceArray& DiceValues, std::int16_t Index)
{
    if (Index < 0 || Index > 12)
        return 0;

    if (Index <= 5) {
        const int f = Index + 1;
        std::int16_t result = 0;
        for (int k = 1; k <= 5; ++k)
            if (FaceNumber(DiceValues(k)) == f)
                result = static_cast<std::int16_t>(result + f);
        return result;
    }

    const std::string DiceString = Index == 12 ? std::string() : CreateDiceString(DiceValues);
    switch (Index) {
    case 6: // three of a kind
        return hasRun(DiceString, 3) ? sumOfFaces(DiceValues) : 0;
    case 7: // four of a kind
        return hasRun(DiceString, 4) ? sumOfFaces(DiceValues) : 0;
    case 8: // full house: three of one face and a pair of another
        for (int d = 1; d <= 6; ++d) {
            if (!contains(DiceString, copies(3, d)))
                continue;
            for (int e = 1; e <= 6; ++e)
                if (e != d && contains(DiceString, copies(2, e)))
                    return 25;
        }
        return 0;
    case 9: // small straight; a repeated face does not spoil it
        return hasAll(DiceString, {1, 2, 3, 4}) || hasAll(DiceString, {2, 3, 4, 5}) ||
                       hasAll(DiceString, {3, 4, 5, 6})
                   ? 30
                   : 0;
    case 10: // large straight
        return hasAll(DiceString, {1, 2, 3, 4, 5}) || hasAll(DiceString, {2, 3, 4, 5, 6}) ? 40 : 0;
    case 11: // five of a kind
        for (int d = 1; d <= 6; ++d)
            if (DiceString == copies(5, d))
                return 50;
        return 0;
    default: // 12, chance
        return sumOfFaces(DiceValues);
    }
}
