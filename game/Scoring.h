#pragma once
// The thirteen scoring categories: rows Ones to Sixes are the upper section,
// ThreeOfAKind to Chance the lower. The rows and their captions are the
// score sheet's (ScoreSheet.h).

#include "Dice.h"
#include "ScoreSheet.h"

#include <cstdint>

// What the dice would score in row Index; 0 for an index that is no row.
std::int16_t ScoreValue(const DiceArray& DiceValues, std::int16_t Index);
