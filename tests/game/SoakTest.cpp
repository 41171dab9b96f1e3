// Thousands of games by a random player, checking the sheet's promises after
// every handler.
#include "GameFixture.h"
#include "RandomPlayer.h"

#include "Conversions.h"
#include "Scoring.h"

namespace {

bool tentative(const Form1& form, int row) { return form.StateOf(std::int16_t(row)) == RowState::Tentative; }
bool bonusTentative(const Form1& form) { return form.Bonus() == BonusState::Tentative; }

// ASSERT macros need a void function and return only from it, so the caller must test
// HasFatalFailure() after each call.
void checkSheet(const Form1& form)
{
    // The bool counts as 0 or 1, so a tentative bonus and tentative rows share one count, which
    // may not pass 1.
    int pending = bonusTentative(form);
    double upper = 0, lower = 0;
    for (int i = Row::Ones; i < CategoryCount; ++i) {
        const Label& cell = form.lblScore(i);
        if (tentative(form, i)) {
            ++pending;
            ASSERT_EQ(cell.ForeColor, Red);
            ASSERT_EQ(cell.Caption, NumberText(ScoreValue(form.DiceValues, std::int16_t(i))));
            ASSERT_EQ(cell.Tag, cell.Caption);
            continue;
        }
        if (form.StateOf(std::int16_t(i)) == RowState::Open) {
            ASSERT_EQ(cell.Caption, "");
            ASSERT_EQ(cell.ForeColor, Black);
            continue;
        }
        // Committed; cell 11 may carry a tentative bonus over its saved value.
        const bool bonusShown = i == Row::Pentaro && cell.ForeColor == Red;
        ASSERT_TRUE(cell.ForeColor == Black || bonusShown) << i;
        // While a red bonus covers the cell, the committed value is in Tag, and the totals must
        // still add up from that.
        double value = LenientNumber(bonusShown ? cell.Tag : cell.Caption);
        (i <= Row::Sixes ? upper : lower) += value;
    }
    ASSERT_LE(pending, 1);
    ASSERT_EQ(form.cmdSetScore.Enabled, pending == 1);
    if (bonusTentative(form)) {
        ASSERT_EQ(form.lblScore(Row::Pentaro).ForeColor, Red);
    }

    // Tentative rows never reached these sums, so a preview cannot earn the bonus: 62 committed
    // gives 0, 63 gives 35 and a top score of 98.
    const double bonus = upper >= 63 ? 35 : 0;
    ASSERT_EQ(form.lblTopSubScore.Caption, NumberText(upper));
    ASSERT_EQ(form.lblBonusScore.Caption, NumberText(bonus));
    ASSERT_EQ(form.lblTopScore.Caption, NumberText(upper + bonus));
    ASSERT_EQ(form.lblBottomScore.Caption, NumberText(lower));
    ASSERT_EQ(form.lblTotalScore.Caption, NumberText(upper + bonus + lower));
}

// Nothing left to play: every row committed, and the bonus hidden or spent.
bool finished(const Form1& form)
{
    for (int i = Row::Ones; i < CategoryCount; ++i)
        if (form.StateOf(std::int16_t(i)) == RowState::Open)
            return false;
    return form.Bonus() != BonusState::Available;
}

} // namespace

TEST_F(GameTest, RandomPlayerSoak)
{
    std::mt19937 rng(20261222);
    RandomPlayer player(*form, rng);
    fake.dialogs.defaultYesNo = AnswerYes;

    int games = 0, bonuses = 0, bonusTurns = 0;
    bool sawGameOver = false;
    fake.dialogs.onBox = [&](const std::string& prompt) {
        // rfind with position 0 can match only at the start, so this is a prefix test; other boxes
        // are ignored.
        if (prompt.rfind("Game over, you have ", 0) != 0)
            return;
        sawGameOver = true;
        ++games;
        EXPECT_TRUE(finished(*form));
        EXPECT_EQ(prompt, "Game over, you have " + form->lblTotalScore.Caption + " points!");
    };

    while (games < 3000) {
        // These values are taken before act() changes the form, to be compared with what it leaves
        // behind.
        bool committing = form->cmdSetScore.Enabled;
        std::string before = form->lblScore(Row::Pentaro).Tag;
        int open = 0;
        for (int i = Row::Ones; i < CategoryCount; ++i)
            open += form->StateOf(std::int16_t(i)) == RowState::Open;

        sawGameOver = false;
        player.act();
        // The button going from enabled to disabled without a game-over box is taken as a commit.
        if (committing && !form->cmdSetScore.Enabled && !sawGameOver) {
            // A commit that did not end the game leaves something to play.
            ASSERT_FALSE(finished(*form));
            // A Tag that was empty before is a first fill, not a bonus, and does not count.
            bonuses += form->lblScore(Row::Pentaro).Tag != before && before != "";
            // No row was open before this commit, yet the game went on.
            bonusTurns += open == 0;
        }
        checkSheet(*form);
        if (HasFatalFailure())
            return;
        // The fakes' logs are emptied after each action so they do not pile up over thousands of
        // games.
        fake.clock.waits.clear();
        fake.sound.played.clear();
        fake.dialogs.boxes.clear();
        fake.dialogs.inputs.clear();
    }
    // The player did meet the rare paths.
    EXPECT_GT(bonuses, 10);
    EXPECT_GT(bonusTurns, 0);
}
