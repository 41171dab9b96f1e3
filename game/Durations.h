#pragma once
// The game's tuning durations: none is a rule of the game (those are in
// Rules.h), each is chosen for how the game feels or behaves, and each says
// why it has its value.

#include "Rules.h"

#include <chrono>

namespace Durations {
using namespace std::chrono_literals;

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
