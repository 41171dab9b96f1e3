#pragma once
// What the window tests do before the part they are about: put the game
// window on screen and roll as a mouse player does.

#include "TestWindow.h"

#include <QTest>

// The window on screen with the keyboard, as the player finds it; false when
// it never comes to hold the keyboard.
[[nodiscard]] inline bool ShowActive(TestWindow& t)
{
    t.window.show();
    return QTest::qWaitForWindowActive(&t.window);
}

// A click on Roll; the dice that are not held end on these faces.
inline void Roll(TestWindow& t, std::array<int, 5> faces)
{
    t.scriptRoll(faces);
    QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
}
