#pragma once
// The five dice: their faces, rolling one die, and the dice string (the five
// faces as digits in ascending order) that the scoring rules search.

#include "Controls.h"
#include "IndexedArray.h"
#include "Seams.h"

#include <optional>
#include <string>

// Face of each die, slots 1 to 5; empty until the die is first rolled.
using DiceArray = IndexedArray<std::optional<float>, 1, 5>;
using FaceImages = IndexedArray<Image, 1, 6>;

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
