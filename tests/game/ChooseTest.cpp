/*
 * Follows a tentative choice from the roll to the score cell. A roll fixes the dice, a press
 * toggles a row, and the cell's text, colour and Tag are then compared along with the state of
 * cmdSetScore. That button is enabled just while a row is chosen, so the tests check it beside the
 * cell.
 */
#include "GameFixture.h"

TEST_F(GameTest, PressingARowShowsItsScoreInRed)
{
    // A Pentaro scores a flat 50, not the 30 these dice add up to.
    roll({6, 6, 6, 6, 6});
    press(Row::Pentaro);
    EXPECT_EQ(cell(Row::Pentaro), "50");
    EXPECT_EQ(form->lblScore(Row::Pentaro).Tag, "50");
    EXPECT_EQ(form->lblScore(Row::Pentaro).ForeColor, Red);
    EXPECT_TRUE(form->cmdSetScore.Enabled);

    press(Row::Pentaro); // and up again
    EXPECT_EQ(cell(Row::Pentaro), "");
    EXPECT_EQ(form->lblScore(Row::Pentaro).Tag, "");
    EXPECT_EQ(form->lblScore(Row::Pentaro).ForeColor, Black);
    EXPECT_FALSE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, ACategoryNotMetShowsZero)
{
    roll({1, 2, 3, 5, 6});
    press(Row::LargeStraight);
    // A zero is a real choice: it is shown in red and can be set, unlike the empty text of a row
    // not chosen.
    EXPECT_EQ(cell(Row::LargeStraight), "0");
    EXPECT_EQ(form->lblScore(Row::LargeStraight).ForeColor, Red);
    EXPECT_TRUE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, OnlyOneRowIsTentativeAtATime)
{
    roll({3, 3, 3, 2, 1});
    press(Row::ThreeOfAKind);
    EXPECT_EQ(cell(Row::ThreeOfAKind), "12");
    press(Row::Chance);
    // The first row comes up without a press of its own.
    EXPECT_EQ(form->chkScore(Row::ThreeOfAKind).Value(), 0);
    EXPECT_EQ(cell(Row::ThreeOfAKind), "");
    EXPECT_EQ(form->lblScore(Row::ThreeOfAKind).ForeColor, Black);
    // Pressing a row up again clears its Tag, but moving to another row does not, so a filled Tag
    // is no proof that the row is chosen.
    EXPECT_EQ(form->lblScore(Row::ThreeOfAKind).Tag, "12"); // left as it was
    EXPECT_EQ(cell(Row::Chance), "12");
    EXPECT_EQ(redCells(), 1);
    EXPECT_TRUE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, WhileUpdatingAToggleChangeDoesNothingElse)
{
    roll({3, 3, 3, 2, 1});
    // Lets code move the toggles without the scoring that a player's press would start.
    form->Updating = true;
    form->chkScore(Row::ThreeOfAKind).SetValue(1);
    form->chkBonusPentaro.SetValue(1);
    form->Updating = false;
    EXPECT_EQ(cell(Row::ThreeOfAKind), "");
    EXPECT_EQ(form->lblScore(Row::Pentaro).ForeColor, Black);
    EXPECT_FALSE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, HoldTogglesOnlyMove)
{
    roll({3, 3, 3, 2, 1});
    press(Row::ThreeOfAKind);
    form->chkHold(4).Press();
    EXPECT_EQ(form->chkHold(4).Value(), 1);
    EXPECT_EQ(cell(Row::ThreeOfAKind), "12");
    EXPECT_TRUE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, DisabledOrHiddenTogglesIgnorePresses)
{
    press(Row::Fours); // before the first roll every row is disabled
    EXPECT_EQ(form->chkScore(Row::Fours).Value(), 0);
    // Rows are enabled from here on, yet even five equal dice leave the bonus toggle hidden, so
    // its press is dropped.
    roll({1, 1, 1, 1, 1});
    pressBonus(); // hidden
    EXPECT_EQ(form->chkBonusPentaro.Value(), 0);
}
