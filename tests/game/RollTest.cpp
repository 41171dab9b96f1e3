/*
 * Follows the roll button through a turn: the counter and captions, the ten animation frames, the
 * dice on hold, and what a roll does to rows already chosen. Most rolls go through the fixture's
 * roll(), which scripts the faces and checks that all the draws were used. The frame test scripts
 * its own draws and looks at the form from inside each wait, since the frames are gone once the
 * click returns.
 */
#include "GameFixture.h"

#include <cmath>

TEST_F(GameTest, RollCounterAndCaptions)
{
    struct Step {
        int rollAfter;
        const char* caption;
        bool rollEnabled;
        bool holdsEnabled;
    };
    // While rolls remain, the number in the caption is 4 minus RollNumber: after the first roll
    // RollNumber is 2 and the caption says 2.
    const Step steps[] = {{2, "Roll [2]", true, true}, {3, "Roll [1]", true, true}, {4, "Score", false, false}};
    for (const auto& step : steps) {
        roll({1, 2, 3, 4, 6});
        SCOPED_TRACE(step.caption);
        EXPECT_EQ(form->RollNumber, step.rollAfter);
        EXPECT_EQ(form->cmdRoll.Caption, step.caption);
        EXPECT_EQ(form->cmdRoll.Enabled, step.rollEnabled);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(form->chkHold(k).Enabled, step.holdsEnabled);
        for (int i = Row::Ones; i < CategoryCount; ++i)
            EXPECT_TRUE(form->chkScore(i).Enabled);
        // Open rows can be picked after any roll, but Set Score waits until one has been picked.
        EXPECT_FALSE(form->cmdSetScore.Enabled);
    }
    // A fourth press does nothing at all.
    auto sounds = fake.sound.played.size();
    // This calls the handler directly, past the disabled button, so the handler itself has to
    // ignore the press.
    form->cmdRoll_Click();
    EXPECT_EQ(form->RollNumber, 4);
    EXPECT_EQ(form->cmdRoll.Caption, "Score");
    EXPECT_EQ(fake.sound.played.size(), sounds);
}

TEST_F(GameTest, EachRollPlaysTheSoundOnceAndWaitsTenFrames)
{
    roll({1, 1, 1, 1, 1});
    ASSERT_EQ(fake.sound.played.size(), 1u);
    EXPECT_EQ(fake.sound.played[0], "/games/pentaro/Rollsound.wav");
    ASSERT_EQ(fake.clock.waits.size(), 10u);
    // The waits grow from 0.01 to 0.10, which adds up to 0.55. The tolerances leave room for
    // rounding.
    double total = 0;
    for (int f = 1; f <= 10; ++f) {
        EXPECT_NEAR(fake.clock.waits[std::size_t(f - 1)], f / 100.0, 1e-5);
        total += fake.clock.waits[std::size_t(f - 1)];
    }
    EXPECT_NEAR(total, 0.55, 1e-4);
}

TEST_F(GameTest, FirstRollRollsEveryDieInEveryFrame)
{
    // 50 draws; each frame shows its faces at once.
    std::vector<std::array<int, 5>> frames;
    // The hook runs once in each wait, when the faces of that frame are already on show and the
    // roll is still under way.
    fake.clock.duringWait = [&] {
        EXPECT_TRUE(form->Rolling());
        std::array<int, 5> shown{};
        for (int k = 1; k <= 5; ++k)
            shown[std::size_t(k - 1)] = form->picDice(k).Picture;
        frames.push_back(shown);
    };
    // The draws cycle through the faces 1 to 6, so each frame differs from the one before. Frame 1
    // starts at draw 5 and shows 6, 1, 2, 3, 4.
    for (int i = 0; i < 50; ++i)
        fake.random.script.push_back(FakeRandom::For(i % 6 + 1));
    form->cmdRoll_Click();
    EXPECT_FALSE(form->Rolling());
    EXPECT_TRUE(fake.random.script.empty());
    ASSERT_EQ(frames.size(), 10u);
    for (std::size_t f = 0; f < 10; ++f)
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_EQ(frames[f][k], int((f * 5 + k) % 6 + 1));
    // The dice keep the faces of the last frame, here 4, 5, 6, 1, 2.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(form->DiceValues(k), float(form->picDice(k).Picture));
}

TEST_F(GameTest, HeldDiceKeepTheirFacesThroughEveryRoll)
{
    roll({6, 5, 4, 3, 2});
    form->chkHold(1).Press();
    form->chkHold(3).Press();
    // Dice 1 and 3 are held and take no face, hence the zeros.
    roll({0, 1, 0, 1, 1});
    EXPECT_EQ(form->DiceValues(1), 6.0f);
    EXPECT_EQ(form->DiceValues(3), 4.0f);
    EXPECT_EQ(form->DiceValues(2), 1.0f);
    EXPECT_EQ(form->chkHold(1).Value(), 1); // held dice stay held

    // All five held: nothing changes, yet the roll counts, sounds and waits.
    for (int k : {2, 4, 5})
        form->chkHold(k).Press();
    auto waits = fake.clock.waits.size();
    roll({0, 0, 0, 0, 0});
    EXPECT_EQ(form->RollNumber, 4);
    // Three rolls have been made, and the one with every die held sounded too.
    EXPECT_EQ(fake.sound.played.size(), 3u);
    EXPECT_EQ(fake.clock.waits.size(), waits + 10);
    EXPECT_EQ(form->DiceValues(1), 6.0f);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(form->chkHold(k).Value(), 0); // the third roll puts every hold up
        EXPECT_FALSE(form->chkHold(k).Enabled);
    }
}

TEST_F(GameTest, ARollWithdrawsATentativeRow)
{
    roll({2, 2, 2, 5, 5});
    press(Row::FullHouse);
    EXPECT_EQ(cell(Row::FullHouse), "25");
    EXPECT_TRUE(form->cmdSetScore.Enabled);
    // These dice are no full house, so a 25 left in the cell would be a stale score.
    roll({1, 2, 3, 4, 6});
    EXPECT_EQ(form->chkScore(Row::FullHouse).Value(), 0);
    EXPECT_TRUE(form->chkScore(Row::FullHouse).Enabled);
    EXPECT_EQ(cell(Row::FullHouse), "");
    EXPECT_EQ(form->lblScore(Row::FullHouse).ForeColor, Black);
    EXPECT_EQ(form->lblScore(Row::FullHouse).Tag, "");
    EXPECT_FALSE(form->cmdSetScore.Enabled);
}

TEST_F(GameTest, CommittedRowsStayDisabledThroughARoll)
{
    turn({3, 3, 3, 1, 1}, Row::Threes);
    roll({1, 2, 3, 4, 5});
    EXPECT_FALSE(form->chkScore(Row::Threes).Enabled);
    // A committed row stays down and disabled. A tentative one is down but still enabled, and that
    // is the one a roll releases.
    EXPECT_EQ(form->chkScore(Row::Threes).Value(), 1);
    EXPECT_EQ(cell(Row::Threes), "9");
    EXPECT_TRUE(form->chkScore(Row::Fours).Enabled);
}
