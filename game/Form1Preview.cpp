// What a press would show, asked without pressing: the screen reader says it
// before the player chooses.
#include "Form1.h"

#include "Conversions.h"
#include "Scoring.h"

std::int16_t Form1::WouldScore(std::int16_t Index) const
{
    return ScoreValue(Index);
}

// Mirrors chkBonusPentaro_Click: down adds 100 to cell 11 on a five of a
// kind and otherwise leaves its text; up puts back the saved text.
std::string Form1::BonusPreview() const
{
    const Label& cell = lblScore(PentaroRow);
    if (chkBonusPentaro.Value() == 1)
        return cell.Tag;
    const std::string DiceString = CreateDiceString();
    bool fiveOfAKind = false;
    for (char d = '1'; d <= '6'; ++d)
        fiveOfAKind |= DiceString == std::string(5, d);
    if (fiveOfAKind)
        if (auto value = StrictNumber(cell.Caption))
            return NumberText(*value + 100);
    return cell.Caption;
}
