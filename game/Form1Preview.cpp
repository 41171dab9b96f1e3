// What a press would show, asked without pressing: the screen reader says it
// before the player chooses.
#include "Form1.h"

std::int16_t Form1::WouldScore(std::int16_t Index) const { return ScoreValue(Index); }

// What pressing the bonus now would show: a press down adds the bonus, a
// press up puts back the saved text.
std::string Form1::BonusPreview() const
{
    const BonusState bonus = Bonus();
    if (bonus == BonusState::Tentative || bonus == BonusState::Spent)
        return lblScore(Row::Pentaro).Tag;
    return PentaroCellWithBonus();
}
