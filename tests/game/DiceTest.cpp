/*
 * Checks the way from a random draw to a face, its slot and its picture, and from the slots to
 * sorted text. Scripted draws make each face predictable, and pictures numbered like their faces
 * let a box be compared directly with the value rolled. The clock-seeded source is tested last,
 * for its range and its spread.
 */
#include "Dice.h"
#include "ClockSeededRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

// Each draw uses up one entry. Calling front on an empty deque is undefined, so a test must script
// at least as many draws as the code takes.
class ScriptedRandom : public RandomSource {
public:
    std::deque<double> script;
    void Randomize() override {}
    double Rnd() override
    {
        double r = script.front();
        script.pop_front();
        return r;
    }
};

DiceArray dice(int a, int b, int c, int d, int e)
{
    DiceArray values;
    int faces[] = {a, b, c, d, e};
    // Slots count from 1 and the plain array from 0.
    for (int k = 1; k <= 5; ++k)
        values(k) = float(faces[k - 1]);
    return values;
}

// The boxes carry their Index because that is what picks the slot a roll is saved in.
struct Box {
    IndexedArray<PictureBox, 1, 5> picDice;
    FaceImages imgDice;
    Box()
    {
        for (int k = 1; k <= 5; ++k)
            picDice(k).Index = std::int16_t(k);
        for (int n = 1; n <= 6; ++n)
            imgDice(n).Picture = n;
    }
};

} // namespace

TEST(Dice, OrderString)
{
    // Characters outside 1 to 6 are dropped: "7a21" keeps 2 and 1 and gives "12", and "3.0" gives
    // "3".
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"31332", "12333"}, {"65432", "23456"},       {"44444", "44444"},
        {"5151", "1155"}, {"7a21", "12"},     {"0123456789", "123456"}, {"3.0", "3"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(OrderString(in), out) << in;
}

TEST(Dice, OrderStringWorksOnItsOwnCopy)
{
    std::string text = "321";
    EXPECT_EQ(OrderString(text), "123");
    EXPECT_EQ(text, "321");
}

TEST(Dice, DiceStringIsSortedFaces)
{
    EXPECT_EQ(CreateDiceString(dice(3, 1, 3, 3, 2)), "12333");
    EXPECT_EQ(CreateDiceString(dice(6, 5, 4, 3, 2)), "23456");
    EXPECT_EQ(CreateDiceString(dice(4, 4, 4, 4, 4)), "44444");
    EXPECT_EQ(CreateDiceString(DiceArray{}), ""); // before the first roll of a run
}

TEST(Dice, FaceTextIsOneDigit)
{
    for (int v = 1; v <= 6; ++v)
        EXPECT_EQ(FaceText(float(v)), std::string(1, char('0' + v)));
    EXPECT_EQ(FaceText(std::nullopt), "");
    EXPECT_EQ(FaceNumber(std::nullopt), 0);
}

TEST(Dice, FaceFromRandomCoversOneToSix)
{
    EXPECT_EQ(FaceFromRandom(0.0), 1);
    // The largest double below 1 must still give 6, not 7.
    EXPECT_EQ(FaceFromRandom(std::nextafter(1.0, 0.0)), 6);
    for (int v = 1; v <= 6; ++v) {
        // The lower edge belongs to the face: for v = 3 both 2/6 and the middle, 2.5/6, give 3.
        EXPECT_EQ(FaceFromRandom((v - 1) / 6.0), v);
        EXPECT_EQ(FaceFromRandom((v - 0.5) / 6.0), v);
    }
}

TEST(Dice, RollingOneDieTouchesOnlyItsSlotAndBox)
{
    Box box;
    ScriptedRandom random;
    DiceArray values = dice(1, 2, 3, 4, 5);
    for (int k = 1; k <= 5; ++k)
        box.picDice(k).Picture = k;

    for (int v = 1; v <= 6; ++v) {
        // The middle of the face's sixth, clear of rounding at the edges: for v = 4 it is about
        // 0.583.
        random.script = {(v - 0.5) / 6.0};
        auto before = values;
        DisplayAndSaveDiceValues(box.picDice(2), values, random, box.imgDice);
        EXPECT_EQ(values(2), float(v));
        EXPECT_EQ(box.picDice(2).Picture, v);
        for (int k : {1, 3, 4, 5}) {
            EXPECT_EQ(values(k), before(k));
            EXPECT_EQ(box.picDice(k).Picture, k);
        }
    }
}

TEST(Dice, ABoxOutsideTheGroupIsAFault)
{
    Box box;
    ScriptedRandom random;
    // One draw is ready, so the throw comes from the index whether or not the draw is made first.
    random.script = {0.5};
    DiceArray values;
    PictureBox stray;
    stray.Index = 6;
    EXPECT_THROW(DisplayAndSaveDiceValues(stray, values, random, box.imgDice), std::out_of_range);
    EXPECT_EQ(values, DiceArray{});
}

TEST(ClockSeededRandom, NeverReachesOne)
{
    EXPECT_EQ(ClockSeededRandom::ToUnit(0), 0.0);
    // All 64 bits set rounds up to 2^64 as a double, so a plain division by 2^64 would give
    // exactly 1 and a face of 7.
    EXPECT_LT(ClockSeededRandom::ToUnit(~std::uint64_t{0}), 1.0);
    EXPECT_EQ(FaceFromRandom(ClockSeededRandom::ToUnit(~std::uint64_t{0})), 6);

    ClockSeededRandom random;
    random.Randomize();
    int seen[7] = {};
    for (int i = 0; i < 60000; ++i) {
        double r = random.Rnd();
        // ASSERT rather than EXPECT: a value out of range must stop the test before it is used as
        // an index into seen.
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++seen[int(FaceFromRandom(r))];
    }
    EXPECT_EQ(seen[0], 0);
    // 60000 draws over six faces average 10000 each, with a standard deviation near 91, so a
    // margin of 600 holds for practically any seed.
    for (int v = 1; v <= 6; ++v)
        EXPECT_NEAR(seen[v], 10000, 600) << v;
}
