#pragma once
// The six die faces, drawn pixel by pixel so they stay exact and testable.

#include <QImage>

inline constexpr int DieFaceSize = 33;

// The face with the given number of pips (1..6), 33 x 33 RGB32.
// Any other number gives a null image.
QImage DieFace(int pips);

// The same face for a screen of the given device pixel ratio: at 1 the image
// above; above 1 drawn anew at that density (rings on whole device pixels,
// round pips at their designed centres and size), with its device pixel
// ratio set so that it covers the same 33 x 33 logical pixels.
QImage DieFace(int pips, qreal devicePixelRatio);
