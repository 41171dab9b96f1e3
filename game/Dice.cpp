#include "Dice.h"

#include "Conversions.h"

#include <cmath>
#include <cstdint>

std::string FaceText(const std::optional<float>& face) { return face ? NumberText(*face) : std::string(); }

double FaceNumber(const std::optional<float>& face) { return face ? double(*face) : 0.0; }

float FaceFromRandom(double r) { return static_cast<float>(std::floor(r * 6) + 1); }

void DisplayAndSaveDiceValues(PictureBox& picbox, DiceArray& DiceValues, RandomSource& random,
                              const FaceImages& imgDice)
{
    float v = FaceFromRandom(random.Rnd());
    DiceValues(picbox.Index) = v;
    // The picture is taken from the stored slot rather than from v, so the box
    // always shows the face the rules will read.
    auto face = static_cast<std::int16_t>(std::lround(FaceNumber(DiceValues(picbox.Index))));
    picbox.Picture = imgDice(face).Picture;
}

std::string OrderString(std::string OString)
{
    // Count each digit by repeated search, then write the counts out in order.
    IndexedArray<std::int16_t, LowestFace, HighestFace> count;
    for (int d = count.LBound; d <= count.UBound; ++d) {
        const char digit = char('0' + d);
        count(d) = 0;
        for (auto p = OString.find(digit); p != std::string::npos; p = OString.find(digit, p + 1))
            ++count(d);
    }
    std::string result;
    for (int d = count.LBound; d <= count.UBound; ++d)
        result.append(std::size_t(count(d)), char('0' + d));
    return result;
}

std::string CreateDiceString(const DiceArray& DiceValues)
{
    std::string DiceString;
    for (int k = DiceValues.LBound; k <= DiceValues.UBound; ++k)
        DiceString += FaceText(DiceValues(k));
    return OrderString(DiceString);
}
