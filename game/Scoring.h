#pragma once
// The thirteen scoring categories: rows 0 to 5 the upper section (ones to
// sixes), rows 6 to 12 the lower.

#include "Dice.h"

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int CategoryCount = 13;
inline constexpr std::int16_t PentaroRow = 11;

inline constexpr std::array<std::string_view, CategoryCount> CategoryCaptions = {
    "1's", "2's", "3's", "4's", "5's", "6's",
    "3 of a kind", "4 of a kind", "Full house", "Small Straight", "Large Straight", "Pentaro", "Chance",
};

// What the dice would score in row Index; 0 for an index outside 0 to 12.
std::int16_t ScoreValue(const DiceArray& DiceValues, std::int16_t Index);
