#pragma once
// The game's state in its own words, for everything outside the handlers: the
// view, the spoken texts, the focus code and the tests read these instead of
// working out a row's state from its toggle and its cell's colour.

#include <cstdint>

// A score-sheet row: open (toggle up, cell empty), tentative (chosen this
// turn, cell in red) or scored (committed for the rest of the game).
enum class RowState { Open, Tentative, Scored };

// The five-of-a-kind bonus toggle: hidden until Pentaro is scored for 50;
// then available (up: it may still be scored, whenever a roll enables it),
// tentative (pressed this turn) or spent (left down at a Set Score without a
// five of a kind; nothing more comes of it this game).
enum class BonusState { Hidden, Available, Tentative, Spent };
