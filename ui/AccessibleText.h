#pragma once
// What a screen reader hears besides a control's name: the dice, the score a
// row would give, the totals. Everything is read from the model; nothing
// here decides a rule. Orca speaks a description only when its control gains
// the focus, so the window moves the focus where the news is (MainWindowFocus).

#include <QString>

class Form1;
struct Label;

inline constexpr int BonusTarget = 13; // the bonus toggle, after the thirteen rows
inline constexpr int NoTarget = -1;

// "Dice: 2, 2, 1, 2, 3"; a die never rolled is "blank".
QString DiceText(const Form1& form);
// "Upper 21, Lower 35, Grand Total 56".
QString TotalsText(const Form1& form);

// Roll: the totals at the start of a turn, the dice after a roll.
QString RollDescription(const Form1& form);
// A die, and the hold toggle under it: "shows 2", or "blank".
QString FaceDescription(const Form1& form, int k);
// "would score 10", "tentative 10", "scored 10", or "not rolled yet".
QString CategoryDescription(const Form1& form, int i);
// Likewise for the bonus toggle: "would show 150", "tentative 150", "spent".
QString BonusDescription(const Form1& form);

// A cell's name carries what it shows, for review mode: "Chance score, 10".
QString CellName(const QString& role, const Label& cell);

// How many rows this game has scored for good (a tentative row is not one).
int CommittedRows(const Form1& form);

// Where the focus goes when a roll leaves Roll disabled: the first open row,
// else the bonus toggle (BonusTarget), else NoTarget.
int FirstOpenChoice(const Form1& form);
