// What the model tells the view a press would show, before any press.
#include "GameFixture.h"

namespace {
struct Scored {
    std::array<int, 5> dice;
    std::array<int, CategoryCount> rows; // every row, worked out by hand
};
// 1's..6's, 3 and 4 of a kind, full house, small and large straight, Pentaro, Chance.
const Scored Cases[] = {
    {{2, 2, 1, 2, 3}, {1, 6, 3, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10}},
    {{5, 5, 5, 5, 5}, {0, 0, 0, 0, 25, 0, 25, 25, 0, 0, 0, 50, 25}},
    {{3, 6, 4, 1, 5}, {1, 0, 3, 4, 5, 6, 0, 0, 0, 30, 0, 0, 19}},
    {{6, 2, 6, 2, 6}, {0, 4, 0, 0, 0, 18, 22, 0, 25, 0, 0, 0, 22}},
    {{2, 3, 4, 5, 6}, {0, 2, 3, 4, 5, 6, 0, 0, 0, 30, 40, 0, 20}},
};
} // namespace

TEST_F(GameTest, WouldScoreGivesEachRowsScoreWithoutPressing)
{
    for (const Scored& c : Cases) {
        start();
        roll(c.dice);
        for (int i = Row::Ones; i < CategoryCount; ++i) {
            EXPECT_EQ(form->WouldScore(std::int16_t(i)), c.rows[std::size_t(i)]) << "row " << i;
            EXPECT_EQ(cell(i), "") << "asking pressed nothing, row " << i;
        }
        // And pressing shows just that.
        press(Row::Chance);
        EXPECT_EQ(cell(Row::Chance), std::to_string(c.rows[Row::Chance]));
    }
}

TEST_F(GameTest, BonusPreviewIsWhatPressingTheBonusShows)
{
    turn({4, 4, 4, 4, 4}, Row::Pentaro); // Pentaro committed for 50: the bonus is on show
    struct Step {
        std::array<int, 5> dice;
        const char* preview; // before the press
        int row;             // scored instead of the bonus; -1 to commit the bonus
    };
    const Step steps[] = {
        {{2, 3, 2, 2, 2}, "50", 12}, // not five of a kind: the cell keeps its text
        {{6, 6, 6, 6, 6}, "150", -1},
        {{1, 1, 1, 1, 1}, "250", 0}, // a committed bonus raised the saved text
    };
    for (const Step& s : steps) {
        roll(s.dice);
        EXPECT_EQ(form->BonusPreview(), s.preview);
        EXPECT_EQ(cell(Row::Pentaro), form->lblScore(Row::Pentaro).Tag) << "asking changed the cell";
        pressBonus();
        EXPECT_EQ(cell(Row::Pentaro), s.preview);
        // Down, a press would take it back to the saved text.
        EXPECT_EQ(form->BonusPreview(), form->lblScore(Row::Pentaro).Tag);
        if (s.row >= 0) {
            pressBonus();
            press(s.row);
        }
        setScore();
    }
}
