#pragma once
// The six die faces, drawn pixel by pixel so they stay exact and testable.

#include <QImage>

inline constexpr int DieFaceSize = 33;

// The face with the given number of pips (1..6), 33 x 33 RGB32.
// Any other number gives a null image.
QImage DieFace(int pips);
