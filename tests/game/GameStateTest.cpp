// The game's state in its own words, along one scripted stretch of a game:
// after each step, what the model says against this table.
#include "GameFixture.h"

#include <functional>

namespace {

// One row of the table: an action and the whole state expected after it. The steps build on each
// other, so a step put in or moved changes what the later ones must expect.
struct Step {
    const char* what;
    // Runs on the same form as the steps before it, and may make several presses.
    std::function<void()> act;
    RowState pentaro, chance, others; // others: every row but Pentaro and Chance
    BonusState bonus;
    int rollsLeft;
    // These two count through the whole game, while rollsLeft goes back to 3 at each commit.
    std::uint32_t rollsMade, turnsEnded;
};

} // namespace

TEST_F(GameTest, StateInGameTermsFollowsTheGame)
{
    using R = RowState;
    using B = BonusState;
    // Five 4s pay the bonus and the straight does not, so these two rolls reach both ends a bonus
    // can have, scored again or spent.
    const std::array<int, 5> five4s{4, 4, 4, 4, 4}, straight{1, 2, 3, 4, 5};
    const Step steps[] = {
        {"a new game", [] {}, R::Open, R::Open, R::Open, B::Hidden, 3, 0, 0},
        {"first roll", [&] { roll(five4s); }, R::Open, R::Open, R::Open, B::Hidden, 2, 1, 0},
        {"Pentaro tried", [&] { press(Row::Pentaro); }, R::Tentative, R::Open, R::Open, B::Hidden, 2, 1, 0},
        {"Chance tried instead", [&] { press(Row::Chance); }, R::Open, R::Tentative, R::Open, B::Hidden, 2, 1, 0},
        {"Pentaro scored for 50",
         [&] {
             // Chance is still tentative here. Pressing Pentaro moves the choice back before the
             // commit.
             press(Row::Pentaro);
             setScore();
         },
         R::Scored, R::Open, R::Open, B::Available, 3, 1, 1},
        {"a roll of five 4s", [&] { roll(five4s); }, R::Scored, R::Open, R::Open, B::Available, 2, 2, 1},
        {"bonus tried", [&] { pressBonus(); }, R::Scored, R::Open, R::Open, B::Tentative, 2, 2, 1},
        {"bonus scored: it may be scored again", [&] { setScore(); }, R::Scored, R::Open, R::Open, B::Available, 3, 2,
         2},
        {"a roll of a straight", [&] { roll(straight); }, R::Scored, R::Open, R::Open, B::Available, 2, 3, 2},
        {"bonus tried without five of a kind", [&] { pressBonus(); }, R::Scored, R::Open, R::Open, B::Tentative, 2, 3,
         2},
        {"Chance tried withdraws the bonus", [&] { press(Row::Chance); }, R::Scored, R::Tentative, R::Open,
         B::Available, 2, 3, 2},
        {"second roll withdraws Chance", [&] { roll(straight); }, R::Scored, R::Open, R::Open, B::Available, 1, 4, 2},
        {"bonus tried again", [&] { pressBonus(); }, R::Scored, R::Open, R::Open, B::Tentative, 1, 4, 2},
        {"third roll withdraws it", [&] { roll(straight); }, R::Scored, R::Open, R::Open, B::Available, 0, 5, 2},
        {"bonus left down at Set Score: spent",
         [&] {
             // No rolls are left at this point, but a choice can still be made and committed. The
             // commit ends the third turn although it adds no points.
             pressBonus();
             setScore();
         },
         R::Scored, R::Open, R::Open, B::Spent, 3, 5, 3},
        {"and it stays spent on the next roll", [&] { roll(five4s); }, R::Scored, R::Open, R::Open, B::Spent, 2, 6, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // A failed ASSERT inside roll() or setScore() only leaves that helper. Without this check
        // the later steps would run on a broken state and bury the first failure.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(form->StateOf(Row::Pentaro), step.pentaro);
        EXPECT_EQ(form->StateOf(Row::Chance), step.chance);
        for (int i = Row::Ones; i < CategoryCount; ++i) {
            // The remaining eleven rows are never pressed in this table, so one expected value
            // serves them all.
            if (i != Row::Pentaro && i != Row::Chance) {
                EXPECT_EQ(form->StateOf(std::int16_t(i)), step.others) << "row " << i;
            }
        }
        EXPECT_EQ(form->Bonus(), step.bonus);
        EXPECT_EQ(form->RollsLeft(), step.rollsLeft);
        EXPECT_EQ(form->RollsMade(), step.rollsMade);
        EXPECT_EQ(form->TurnsEnded(), step.turnsEnded);
    }
}
