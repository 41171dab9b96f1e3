#pragma once
// What the handlers did, in the game's own words, oldest first. The view acts
// on these (where the focus goes, what a turn's start says) instead of working
// out what happened by comparing the state with what it saw before.

#include <cstdint>

struct GameEvent {
    enum Kind {
        RollBegan,        // the dice start to move
        RollEnded,        // they are still, on their new faces
        RowTried,         // row: its toggle went down, its cell shows the score in red
        RowWithdrawn,     // row: a tried row went back up (pressed again, another choice, the next roll)
        BonusTried,       // the bonus toggle went down
        BonusWithdrawn,   // the bonus toggle went back up before Set Score
        BonusTaken,       // Set Score added the bonus to the Pentaro cell
        UpperBonusEarned, // the upper section reached the bonus's threshold
        BonusOnSheet,     // a five of a kind was scored: the bonus toggle came to the sheet
        TurnEnded,        // Set Score committed the turn
        TurnBegan,        // the next roll is the first of a turn
        GameEnded,        // nothing was left to play
        NewGameBegan,     // the sheet is empty again
    };
    static constexpr std::int16_t NoRow = -1;

    Kind kind;
    std::int16_t row = NoRow; // for RowTried and RowWithdrawn

    friend bool operator==(const GameEvent&, const GameEvent&) = default;
};
