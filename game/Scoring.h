#pragma once
// The thirteen scoring categories: rows Ones to Sixes are the upper section,
// ThreeOfAKind to Chance the lower.

#include "Dice.h"

#include <array>
#include <cstdint>
#include <string_view>

// The rows of the score sheet by their index in chkScore and lblScore. An
// unscoped enum in a namespace, so that Row::Pentaro indexes a group as it is.
// Here and in the captions, the upper section and the lower a line each.
// clang-format off
namespace Row {
enum : std::int16_t {
    Ones, Twos, Threes, Fours, Fives, Sixes,
    ThreeOfAKind, FourOfAKind, FullHouse, SmallStraight, LargeStraight, Pentaro, Chance,
};
} // namespace Row

inline constexpr int CategoryCount = Row::Chance + 1;

inline constexpr std::array<std::string_view, CategoryCount> CategoryCaptions = {
    "1's", "2's", "3's", "4's", "5's", "6's",
    "3 of a kind", "4 of a kind", "Full house", "Small Straight", "Large Straight", "Pentaro", "Chance",
};
// clang-format on

// What the dice would score in row Index; 0 for an index that is no row.
std::int16_t ScoreValue(const DiceArray& DiceValues, std::int16_t Index);
