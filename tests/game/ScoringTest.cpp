/*
 * Checks ScoreValue and CategoryCaption directly, without a form or a fake platform. The rules are
 * approached from three sides: dice looked up by caption, chosen edge cases with scores written by
 * hand, and every possible roll compared with a second statement of the rules. That second
 * statement, oracle, works on face counts and shares no code with ScoreValue, so a slip in one
 * does not hide in the other.
 */
#include "Scoring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

// DiceArray is indexed from 1 and holds its faces as floats, so this shifts the index and converts
// the plain lists that the tests are written in.
DiceArray dice(std::array<int, 5> faces)
{
    DiceArray values;
    for (int k = 1; k <= 5; ++k)
        values(k) = float(faces[std::size_t(k - 1)]);
    return values;
}

// The rules restated from face counts alone, independent of the dice string.
std::array<int, CategoryCount> oracle(std::array<int, 5> faces)
{
    // Indexed by face, so slot 0 stays unused and the search for the maximum starts at slot 1.
    std::array<int, 7> count{};
    int sum = 0;
    for (int f : faces) {
        ++count[std::size_t(f)];
        sum += f;
    }
    int most = *std::max_element(count.begin() + 1, count.end());
    // Both flags ask for exact counts, so five equal dice set neither and are no full house, while
    // 2 2 5 5 5 sets both.
    bool three = false, pair = false;
    for (int f = 1; f <= 6; ++f) {
        three |= count[std::size_t(f)] == 3;
        pair |= count[std::size_t(f)] == 2;
    }
    // True when each of length faces starting at from occurs at least once; repeats do no harm.
    // The run must end at 6 or below, or the index leaves the array.
    auto run = [&](int from, int length) {
        for (int f = from; f < from + length; ++f)
            if (count[std::size_t(f)] == 0)
                return false;
        return true;
    };

    std::array<int, CategoryCount> score{};
    for (int f = 1; f <= 6; ++f)
        score[std::size_t(f - 1)] = f * count[std::size_t(f)];
    // Counts all five dice, not just the matching ones: 6 5 6 6 6 gives 29 here and in the next
    // row.
    score[6] = most >= 3 ? sum : 0;
    score[7] = most >= 4 ? sum : 0;
    score[8] = three && pair ? 25 : 0;
    score[9] = run(1, 4) || run(2, 4) || run(3, 4) ? 30 : 0;
    score[10] = run(1, 5) || run(2, 5) ? 40 : 0;
    score[11] = most == 5 ? 50 : 0;
    score[12] = sum;
    return score;
}

} // namespace

// Each caption names the rule of its row: the row found by its caption scores
// the dice as the caption says. The dice tell apart the rows that a swap of
// captions would mix up (three and four of a kind, Chance); a caption
// misspelt, missing or on another row fails.
TEST(Scoring, EachCaptionNamesItsRowsRule)
{
    struct Named {
        const char* caption;
        std::array<int, 5> faces;
        int score;
    };
    // The dice for 4 of a kind would score 18 as 3 of a kind or Chance too, so a swap shows up in
    // the other caption's entry: 2 2 2 5 6 is worth 17 as 3 of a kind but 0 as 4 of a kind.
    const Named named[] = {
        {"1's", {1, 1, 2, 3, 1}, 3},
        {"2's", {2, 2, 2, 5, 6}, 6},
        {"3's", {3, 1, 3, 3, 3}, 12},
        {"4's", {4, 4, 1, 1, 1}, 8},
        {"5's", {5, 1, 1, 1, 1}, 5},
        {"6's", {6, 6, 6, 6, 6}, 30},
        {"3 of a kind", {2, 2, 2, 5, 6}, 17},
        {"4 of a kind", {3, 3, 3, 3, 6}, 18},
        {"Full house", {2, 2, 5, 5, 5}, 25},
        {"Small Straight", {1, 2, 3, 4, 6}, 30},
        {"Large Straight", {2, 3, 4, 5, 6}, 40},
        {"Pentaro", {4, 4, 4, 4, 4}, 50},
        {"Chance", {1, 2, 2, 4, 6}, 15},
    };
    std::set<int> rows;
    for (const Named& n : named) {
        SCOPED_TRACE(n.caption);
        int row = -1;
        for (int i = 0; i < CategoryCount; ++i)
            if (CategoryCaption(i) == n.caption)
                row = i;
        ASSERT_NE(row, -1) << "no row has this caption";
        rows.insert(row);
        EXPECT_EQ(ScoreValue(dice(n.faces), std::int16_t(row)), n.score);
    }
    // The set drops duplicates, so reaching the full count means that no two captions led to the
    // same row.
    EXPECT_EQ(int(rows.size()), CategoryCount) << "every row has one of these captions";
}

TEST(Scoring, DesignedCases)
{
    struct Case {
        std::array<int, 5> faces;
        // Lists only the rows a case is about; rows left out are not checked here.
        std::map<int, int> scores; // row -> score
    };
    // The straights are tried with a repeat inside the run (1 2 2 3 4), a loose die beside it (1 3
    // 4 5 6) and a gap that breaks it (1 2 3 5 6).
    const Case cases[] = {
        {{3, 1, 3, 3, 2},
         {{0, 1}, {1, 2}, {2, 9}, {3, 0}, {6, 12}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 12}}},
        {{5, 2, 5, 2, 5}, {{8, 25}, {6, 19}, {7, 0}, {1, 4}, {4, 15}}},
        {{4, 4, 4, 4, 4}, {{11, 50}, {6, 20}, {7, 20}, {3, 20}, {12, 20}, {8, 0}}},
        {{6, 5, 6, 6, 6}, {{6, 29}, {7, 29}, {8, 0}}},
        {{1, 2, 2, 3, 4}, {{9, 30}, {10, 0}}},
        {{1, 3, 4, 5, 6}, {{9, 30}, {10, 0}}},
        {{1, 2, 3, 5, 6}, {{9, 0}, {10, 0}}},
        {{2, 3, 4, 5, 6}, {{9, 30}, {10, 40}}},
        {{1, 2, 3, 4, 5}, {{9, 30}, {10, 40}}},
        {{4, 4, 4, 4, 1}, {{8, 0}, {7, 17}}},
    };
    for (const auto& c : cases) {
        for (auto [row, expected] : c.scores)
            EXPECT_EQ(ScoreValue(dice(c.faces), std::int16_t(row)), expected)
                << "row " << row << " dice " << CreateDiceString(dice(c.faces));
    }
}

TEST(Scoring, IndexOutsideTheSheetScoresZero)
{
    // 13 is the first index past the last row, and the two largest magnitudes are the limits of
    // the 16-bit index. Five 4s score in several real rows, so a wrapped or clamped index could
    // show up as points.
    for (int index : {13, 100, -1, -32768, 32767})
        EXPECT_EQ(ScoreValue(dice({4, 4, 4, 4, 4}), std::int16_t(index)), 0) << index;
}

TEST(Scoring, EveryOutcomeMatchesTheCountingRules)
{
    int outcomes = 0;
    std::array<int, 5> f{};
    for (f[0] = 1; f[0] <= 6; ++f[0])
        for (f[1] = 1; f[1] <= 6; ++f[1])
            for (f[2] = 1; f[2] <= 6; ++f[2])
                for (f[3] = 1; f[3] <= 6; ++f[3])
                    for (f[4] = 1; f[4] <= 6; ++f[4]) {
                        ++outcomes;
                        auto expected = oracle(f);
                        auto values = dice(f);
                        for (int row = 0; row < CategoryCount; ++row)
                            ASSERT_EQ(ScoreValue(values, std::int16_t(row)), expected[std::size_t(row)])
                                << "row " << row << " dice " << f[0] << f[1] << f[2] << f[3] << f[4];
                    }
    // Six faces on five dice give 6^5 = 7776 rolls; the count catches a loop that was cut short.
    EXPECT_EQ(outcomes, 7776);
}
