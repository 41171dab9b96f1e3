#include "Scoring.h"

#include "Rules.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

std::string Copies(int n, int d) { return std::string(std::size_t(n), char('0' + d)); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The dice string is sorted, so "n dice show d" is "n copies of d stand in it".
bool HasNOfAKind(const std::string& DiceString, int n)
{
    for (int d = LowestFace; d <= HighestFace; ++d)
        if (Contains(DiceString, Copies(n, d)))
            return true;
    return false;
}

bool HasAll(const std::string& DiceString, std::initializer_list<int> digits)
{
    for (int d : digits)
        if (!Contains(DiceString, Copies(1, d)))
            return false;
    return true;
}

// Each addition is rounded back to a 16-bit score, as the scores are kept;
// the faces are whole, so the rounding never changes a value.
std::int16_t SumOfFaces(const DiceArray& DiceValues)
{
    std::int16_t result = 0;
    for (int k = DiceValues.LBound; k <= DiceValues.UBound; ++k)
        result = static_cast<std::int16_t>(std::lround(result + FaceNumber(DiceValues(k))));
    return result;
}

// Rows Ones to Sixes: face f counted once for every die that shows it.
std::int16_t UpperScore(const DiceArray& DiceValues, int f)
{
    std::int16_t result = 0;
    for (int k = DiceValues.LBound; k <= DiceValues.UBound; ++k)
        if (FaceNumber(DiceValues(k)) == f)
            result = static_cast<std::int16_t>(result + f);
    return result;
}

bool IsFullHouse(const std::string& DiceString)
{
    for (int d = LowestFace; d <= HighestFace; ++d) {
        if (!Contains(DiceString, Copies(3, d)))
            continue;
        for (int e = LowestFace; e <= HighestFace; ++e)
            if (e != d && Contains(DiceString, Copies(2, e)))
                return true;
    }
    return false;
}

bool IsFiveOfAKind(const std::string& DiceString)
{
    for (int d = LowestFace; d <= HighestFace; ++d)
        if (DiceString == Copies(5, d))
            return true;
    return false;
}

} // namespace

// Every row has its case: a row added without one stops the build, where a
// default (or a switch over the plain index) would score it 0 unseen.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
std::int16_t ScoreValue(const DiceArray& DiceValues, std::int16_t Index)
{
    switch (static_cast<Row::Name>(Index)) {
    case Row::Ones:
    case Row::Twos:
    case Row::Threes:
    case Row::Fours:
    case Row::Fives:
    case Row::Sixes: return UpperScore(DiceValues, Index - Row::Ones + 1);
    case Row::ThreeOfAKind: return HasNOfAKind(CreateDiceString(DiceValues), 3) ? SumOfFaces(DiceValues) : 0;
    case Row::FourOfAKind: return HasNOfAKind(CreateDiceString(DiceValues), 4) ? SumOfFaces(DiceValues) : 0;
    case Row::FullHouse: // three of one face and a pair of another
        return IsFullHouse(CreateDiceString(DiceValues)) ? FullHouseScore : 0;
    case Row::SmallStraight: { // a repeated face does not spoil it
        const std::string DiceString = CreateDiceString(DiceValues);
        return HasAll(DiceString, {1, 2, 3, 4}) || HasAll(DiceString, {2, 3, 4, 5}) || HasAll(DiceString, {3, 4, 5, 6})
                   ? SmallStraightScore
                   : 0;
    }
    case Row::LargeStraight: {
        const std::string DiceString = CreateDiceString(DiceValues);
        return HasAll(DiceString, {1, 2, 3, 4, 5}) || HasAll(DiceString, {2, 3, 4, 5, 6}) ? LargeStraightScore : 0;
    }
    case Row::Pentaro: return IsFiveOfAKind(CreateDiceString(DiceValues)) ? FiveOfAKindScore : 0;
    case Row::Chance: return SumOfFaces(DiceValues);
    }
    return 0; // not a row of the sheet
}
#pragma GCC diagnostic pop
