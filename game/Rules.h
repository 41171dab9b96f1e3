#pragma once
// The numbers of the rules, each in one place: the handlers, the scoring, the
// window, the spoken texts and the tests that pin the designed captions read
// them from here.

#include <cstdint>

// A turn is up to this many rolls; the roll button counts down what is left.
inline constexpr int RollsPerTurn = 3;

// What the fixed-score rows of the lower section pay.
inline constexpr std::int16_t FullHouseScore = 25;
inline constexpr std::int16_t SmallStraightScore = 30;
inline constexpr std::int16_t LargeStraightScore = 40;
// Pentaro (five of a kind) scores this; a cell showing it brings out the bonus toggle.
inline constexpr std::int16_t FiveOfAKindScore = 50;
// Every further five of a kind committed to the bonus adds this to the Pentaro cell.
inline constexpr double BonusAmount = 100;

// An upper sub total of at least the threshold earns the upper bonus.
inline constexpr double UpperBonusThreshold = 63;
inline constexpr double UpperBonus = 35;

// A roll is animated over this many frames; frame f ends f steps after the
// one before it, so the dice move for the sum of the steps.
inline constexpr int RollFrames = 10;
inline constexpr double RollFrameStep = 0.01; // seconds
inline constexpr double RollSeconds = RollFrameStep * RollFrames * (RollFrames + 1) / 2;
