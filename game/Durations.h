#pragma once
// The game's tuning durations: none is a rule of the game (those are in
// Rules.h), each is chosen for how the game feels or behaves, and each says
// why it has its value.

#include "Rules.h"

#include <chrono>

namespace Durations {
using namespace std::chrono_literals;

// The focus stays this long on its nameless holder before it returns to the
// control it left (a row chosen with Space, to say its score; Roll, when a turn
// begins with the focus on it; Roll or a choice after a roll, which takes
// longer than this). A screen reader says nothing for a focus that comes back
// to where it already is, and it drops a focus event when a later one is
// already queued behind it: were the holder's dropped, the return would be
// silent. When the screen reader has taken up the holder's event is not to be
// seen from the window (the holder is asked its role, name and state by Qt
// itself and by every listener as an event goes out, alike), so the hold is a
// time. Measured with Orca 43 over 20 whole games with every core and the
// disk busy (820 holds), from the holder's event reaching it to Orca taking
// it up: 25 ms in the median, 44 ms in nine holds of ten, 331 ms at most; the
// return reached it at least 194 ms after that. A flood of changes ahead of
// the holder's event holds it up, which is why nothing is described while the
// dice move, a turn's start goes straight to Roll, and a row chosen by key
// goes to the holder before anything else changes (with the row's news sent
// first, 4 of 77 returns came before Orca had taken up the holder's event).
inline constexpr std::chrono::milliseconds FocusHoldBeforeLanding = 300ms;
static_assert(FocusHoldBeforeLanding < std::chrono::duration<double>(RollSeconds),
              "a roll keeps the focus on the holder for longer than the hold, so the dice land without a wait");

// Orca 48 keeps what it said of a control's description and says that again
// when the control gains the focus, until it clears what it keeps, every 2 s
// on a timer of its own. A control whose description changed since it last
// had the focus gets it back only this long after it lost it: the 2 s, and
// the most Orca was measured to lag behind the window under load (331 ms,
// above) rounded up.
inline constexpr std::chrono::milliseconds ScreenReaderKeepsDescription = 2400ms;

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
