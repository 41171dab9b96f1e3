#pragma once
// The game's tuning durations: none is a rule of the game (those are in
// Rules.h), each is chosen for how the game feels or behaves, and each says
// why it has its value.

#include "Rules.h"

#include <chrono>

namespace Durations {
using namespace std::chrono_literals;

// The focus stays this long on its nameless holder before it lands on the
// control with the news. A screen reader drops a focus event when the next one
// is already queued behind it; were the holder's dropped, it would still be on
// the control before it, so a return there would be no news (a silent roll)
// and that control's own changes would be spoken (a toggle popping up).
// Measured, the screen reader needs about 250 ms on the holder, and more while
// the window floods it with changes, which is why nothing is described while
// the dice move.
inline constexpr std::chrono::milliseconds FocusHoldBeforeLanding = 300ms;
static_assert(FocusHoldBeforeLanding < std::chrono::duration<double>(RollSeconds),
              "a roll keeps the focus on the holder for longer than the hold, so the dice land without a wait");

// A save holds the record's lock for milliseconds, even on a slow disk; a
// holder still at it after this long is stuck (a stopped process, a hung
// network disk), and the player is better told so than kept waiting longer.
// It far outlasts the slowest sync of a busy disk, and is still a wait a
// player sits through with the window painting.
inline constexpr std::chrono::milliseconds RecordLockLongestWait = 12s;

// The roll sound that tools/make_rollsound writes: a rattle that ends just
// before the dice stop moving, so the last knock is not heard over still dice.
inline constexpr std::chrono::duration<double> RollSoundLength = 0.5s;
static_assert(RollSoundLength <= std::chrono::duration<double>(RollSeconds), "the rattle ends before the dice stop");

} // namespace Durations
