// The game's state in its own words, read off the elements as the handlers leave them.
#include "Form1.h"

#include "Rules.h"

RowState Form1::StateOf(std::int16_t row) const
{
    const ToggleButton& toggle = chkScore(row);
    if (toggle.Value() == 0)
        return RowState::Open;
    return toggle.Enabled ? RowState::Tentative : RowState::Scored;
}

BonusState Form1::Bonus() const
{
    if (!chkBonusPentaro.Visible)
        return BonusState::Hidden;
    if (chkBonusPentaro.Value() == 0)
        return BonusState::Available;
    return chkBonusPentaro.Enabled ? BonusState::Tentative : BonusState::Spent;
}

int Form1::RollsLeft() const
{
    return RollNumber >= 1 && RollNumber <= RollsPerTurn ? RollsPerTurn + 1 - RollNumber : 0;
}
