#pragma once
// The five dice: their faces, rolling one die, and the dice string (the five
// faces as digits in ascending order) that the scoring rules search.

#include "Controls.h"
#include "IndexedArray.h"
#include "Seams.h"

#include <optional>
#include <string>

// Dice are numbered 1 to 5; a die shows a face from 1 to 6.
inline constexpr int FirstDie = 1, LastDie = 5;
inline constexpr int LowestFace = 1, HighestFace = 6;

// Face of each die; empty until the die is first rolled. A face is formed
// from the random draw as a float (r x 6, cut to its whole part, plus 1);
// every face is whole, which a float holds exactly, so the box, the dice
// string and the sums all read the same face.
using DiceArray = IndexedArray<std::optional<float>, FirstDie, LastDie>;
using FaceImages = IndexedArray<Image, LowestFace, HighestFace>;

// A stored face as text: one digit, or empty text for a die never rolled.
std::string FaceText(const std::optional<float>& face);
// A stored face as a number: an empty slot counts 0.
double FaceNumber(const std::optional<float>& face);

// Int(r * 6) + 1 for r in [0, 1).
float FaceFromRandom(double r);

// Rolls the die shown in picbox and shows its new face.
void DisplayAndSaveDiceValues(PictureBox& picbox, DiceArray& DiceValues, RandomSource& random,
                              const FaceImages& imgDice);

// The digits 1 to 6 of OString in ascending order; anything else is dropped.
std::string OrderString(std::string OString);

std::string CreateDiceString(const DiceArray& DiceValues);
