#pragma once
// What a screen reader hears besides a control's name: the dice, the score a
// row would give, the totals and the news of a turn. Everything is read from
// the model; nothing here decides a rule. What is said when is the
// Announcer's.

#include "GameState.h"

#include <QString>
#include <optional>

class Form1;
struct Label;

// A place on the score sheet the focus can go to: a row, or the bonus toggle.
struct SheetChoice {
    bool bonus = false;
    int row = 0; // which row, when it is not the bonus
    friend bool operator==(const SheetChoice&, const SheetChoice&) = default;
};
inline SheetChoice RowChoice(int row) { return {false, row}; }
inline constexpr SheetChoice BonusChoice{true, 0};

// Whether a press on the choice would do something now: an unscored row, or
// the bonus neither hidden nor spent, after a roll of this turn.
bool Choosable(const Form1& form, SheetChoice choice);

// Where the focus goes when the last roll leaves Roll shut: the bonus when
// it pays, else the first open row, else the bonus; none when nothing is open.
std::optional<SheetChoice> LastRollLanding(const Form1& form);

// "Dice: 2, 2, 1, 2, 3"; a die never rolled is "blank".
QString DiceText(const Form1& form);
// "Upper 21, Lower 35, Grand Total 56".
QString TotalsText(const Form1& form);

// What a Set Score changed on the sheet besides the totals, as the model
// reported it.
struct TurnChanges {
    bool upperBonusEarned = false;
    bool bonusOnSheet = false;
};
// What the Set Score just made brought: the upper bonus earned, the bonus
// toggle come to the sheet, a bonus turn. Empty when nothing of that.
QString TurnNews(const TurnChanges& changes, const Form1& form);

// A die, and the hold toggle under it: "shows 2", or "blank".
QString FaceDescription(const Form1& form, int k);
// "would score 10", "tentative 10", "scored 10", or "not rolled yet".
QString CategoryDescription(const Form1& form, int i);
// A row's name, its score right after its caption: "Chance, would score 10",
// "Chance, scored 10", or before the turn's first roll "Chance".
QString RowName(const Form1& form, int i);
// The bonus toggle: what pressing it would add, or that it adds nothing and
// a Set Score would use it up; "tentative ...", "spent".
QString BonusDescription(const Form1& form);
// Said once, where the focus rests when the window first appears.
QString KeysHelp();

// A cell's name carries what it shows, for review mode: "Chance score, 10".
QString CellName(const QString& role, const Label& cell);

// How many rows this game has scored for good (a tentative row is not one).
int ScoredRows(const Form1& form);
