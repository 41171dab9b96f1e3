#include "GameFixture.h"

TEST_F(GameTest, PressingARowShowsItsScoreInRed)
{
    roll({6, 6, 6, 6, 6});
    press(11);
    EXPECT_EQ(cell(11), "50");
    EXPECT_EQ(form->lblScore(11).Tag, "50");
    EXPECT_EQ(form->lblScore(11).ForeColor, Red);
    EXPECT_TRUE(form->cmdSetScore.Enabled);

    press(11); // and up again
    EXPECT_EQ(cell(11), "");
    EXPECT_EQ(form->lblScore(11).Tag, "");
    EXPECT_EQ(form->lblScore(11).ForeColor, Black);
    EXPECT_FALSE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, ACategoryNotMetShowsZero)
{
    roll({1, 2, 3, 5, 6});
    press(10);
    EXPECT_EQ(cell(10), "0");
    EXPECT_EQ(form->lblScore(10).ForeColor, Red);
    EXPECT_TRUE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, OnlyOneRowIsTentativeAtATime)
{
    roll({3, 3, 3, 2, 1});
    press(6);
    EXPECT_EQ(cell(6), "12");
    press(12);
    EXPECT_EQ(form->chkScore(6).Value(), 0);
    EXPECT_EQ(cell(6), "");
    EXPECT_EQ(form->lblScore(6).ForeColor, Black);
    EXPECT_EQ(form->lblScore(6).Tag, "12"); // left as it was
    EXPECT_EQ(cell(12), "12");
    EXPECT_EQ(redCells(), 1);
    EXPECT_TRUE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, WhileUpdatingAToggleChangeDoesNothingElse)
{
    roll({3, 3, 3, 2, 1});
    form->Updating = true;
    form->chkScore(6).SetValue(1);
    form->chkBonusPentaro.SetValue(1);
    form->Updating = false;
    EXPECT_EQ(cell(6), "");
    EXPECT_EQ(form->lblScore(11).ForeColor, Black);
    EXPECT_FALSE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, HoldTogglesOnlyMove)
{
    roll({3, 3, 3, 2, 1});
    press(6);
    form->chkHold(4).Press();
    EXPECT_EQ(form->chkHold(4).Value(), 1);
    EXPECT_EQ(cell(6), "12");
    EXPECT_TRUE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, DisabledOrHiddenTogglesIgnorePresses)
{
    press(3); // before the first roll every row is disabled
    EXPECT_EQ(form->chkScore(3).Value(), 0);
    roll({1, 1, 1, 1, 1});
    pressBonus(); // hidden
    EXPECT_EQ(form->chkBonusPentaro.Value(), 0);
}
