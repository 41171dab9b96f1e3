/*
 * Checks the state a started game shows and what the New and Exit menu items do to it. The
 * fixture's SetUp has already built the form and run Form_Load before each test body, so the
 * first-game tests only look, while the others click on from there. mnuNew_Click asks a question
 * inside the click, so its answer has to be queued in fake.dialogs.answers beforehand. A record
 * meant to be seen has to be in fake.store before the click too, because a game start is what
 * reads it.
 */
#include "GameFixture.h"

#include "Scoring.h"

TEST_F(GameTest, FirstGameStartsWithAnOpenSheet)
{
    EXPECT_EQ(fake.random.randomized, 1);
    EXPECT_EQ(form->RollNumber, 1);
    EXPECT_FALSE(form->Updating);
    for (int i = Row::Ones; i < CategoryCount; ++i) {
        EXPECT_EQ(form->chkScore(i).Value(), 0);
        EXPECT_FALSE(form->chkScore(i).Enabled);
        EXPECT_EQ(form->chkScore(i).Caption, CategoryCaption(i));
        EXPECT_EQ(cell(i), "");
        EXPECT_EQ(form->lblScore(i).ForeColor, Black);
    }
    // The totals start at "0" where the thirteen cells start as empty text; an empty cell means a
    // row still open, while a row committed for nothing would show a number.
    for (Label* total :
         {&form->lblTopSubScore, &form->lblBonusScore, &form->lblTopScore, &form->lblBottomScore, &form->lblTotalScore})
        EXPECT_EQ(total->Caption, "0");
    EXPECT_EQ(form->cmdRoll.Caption, "Roll [3]");
    EXPECT_TRUE(form->cmdRoll.Enabled);
    EXPECT_FALSE(form->cmdSetScore.Enabled);
    EXPECT_EQ(form->cmdSetScore.Caption, "Set Score");
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(form->chkHold(k).Value(), 0);
        EXPECT_FALSE(form->chkHold(k).Enabled);
        EXPECT_EQ(form->picDice(k).Picture, NoPicture); // a fresh run shows empty boxes
        EXPECT_FALSE(form->DiceValues(k).has_value());
    }
    EXPECT_FALSE(form->chkBonusPentaro.Visible);
    EXPECT_TRUE(form->chkBonusPentaro.Enabled);
    EXPECT_EQ(form->chkBonusPentaro.Value(), 0);
    EXPECT_TRUE(fake.dialogs.boxes.empty());
}

// What the window is built with and no game start changes: the high-score
// boxes' rectangles in twips (the score box is moved, so only its size) and
// two captions.
TEST_F(GameTest, ElementsAsBuilt)
{
    struct Want {
        const TextBox* box;
        int left, top, width, height;
    };
    // Both name boxes share their place and width and differ only in height, 315 against 555, so
    // either one can stand in for the other.
    for (auto [box, left, top, width, height] :
         {Want{&form->txtHighName2, 1080, 0, 3735, 315}, Want{&form->txtHighName1, 1080, 0, 3735, 555}}) {
        EXPECT_EQ(box->Left, left);
        EXPECT_EQ(box->Top, top);
        EXPECT_EQ(box->Width, width);
        EXPECT_EQ(box->Height, height);
    }
    EXPECT_EQ(form->txtHighScore.Top, 0);
    EXPECT_EQ(form->txtHighScore.Width, 375);
    EXPECT_EQ(form->txtHighScore.Height, 285);
    EXPECT_EQ(form->chkBonusPentaro.Caption, "Bonus Pentaro");
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(form->chkHold(k).Caption, "Hold");
}

TEST_F(GameTest, SheetColourIsNeverBlackDarkGreyOrRed)
{
    // Every pair of draws the formula can meet, as (r1, r2) pairs.
    for (int high = 0; high <= 1; ++high) {
        for (int low = 0; low <= 6; ++low) {
            // Gives 1 to 7 for high 0 and 9 to 15 for high 1, so 0 and 8 (black and dark grey)
            // cannot come up.
            int index = high * 8 + low + 1;
            // Each draw sits in the middle of its interval, away from the edges where rounding
            // could tip it into the next one. For high 1 and low 3 the draws are 0.75 and 0.5, and
            // the index is 8 + 3 + 1 = 12.
            fake.random.script = {high * 0.5 + 0.25, (low + 0.5) / 7};
            // The second pair stands for high 0 and low 0, which is index 1, hence the expected
            // colour 1 below. The script must be used up exactly, so a redraw that is left out, or
            // one made for another colour, fails.
            if (index == 12) // red is drawn again
                fake.random.script.insert(fake.random.script.end(), {0.25, 0.5 / 7});
            fake.dialogs.answers = {AnswerYes};
            form->mnuNew_Click();
            ASSERT_TRUE(fake.random.script.empty());
            Color expected = QBColor(index == 12 ? 1 : index);
            for (int i = Row::Ones; i < CategoryCount; ++i)
                EXPECT_EQ(form->lblScore(i).BackColor, expected) << index;
            EXPECT_EQ(form->lblTotalScore.BackColor, expected);
            EXPECT_EQ(form->picDice(3).BackColor, expected);
        }
    }
}

TEST_F(GameTest, NewGameAnsweredNoChangesNothing)
{
    // Leaves one committed row and one chosen but uncommitted row, so the snapshot holds both
    // kinds of cell and an enabled Set Score.
    turn({2, 2, 2, 5, 5}, Row::FullHouse);
    roll({6, 6, 6, 6, 1});
    press(Row::FourOfAKind);
    // Reads the live form on each call and returns plain strings, so the copy taken before the
    // click cannot change along with the form.
    auto snapshot = [&] {
        std::vector<std::string> s;
        for (int i = Row::Ones; i < CategoryCount; ++i)
            s.push_back(cell(i) + "|" + std::to_string(form->lblScore(i).ForeColor) + "|" + form->lblScore(i).Tag +
                        "|" + std::to_string(form->chkScore(i).Value()) + std::to_string(form->chkScore(i).Enabled));
        s.push_back(form->cmdRoll.Caption + std::to_string(form->cmdSetScore.Enabled) + form->lblTotalScore.Caption);
        s.push_back(std::to_string(form->RollNumber) + std::to_string(form->lblScore(Row::Ones).BackColor));
        return s;
    };
    auto before = snapshot();
    // Starting a game loads the record, so an unchanged count shows that no start ran behind an
    // unchanged sheet.
    int loads = fake.store.loads;

    fake.dialogs.answers = {AnswerNo};
    form->mnuNew_Click();

    ASSERT_EQ(fake.dialogs.boxes.size(), 1u);
    EXPECT_EQ(fake.dialogs.boxes[0].prompt, "Are you sure you want to start another game?");
    EXPECT_EQ(fake.dialogs.boxes[0].style, MsgBoxStyle::YesNoQuestion);
    EXPECT_EQ(fake.dialogs.boxes[0].title, "Pentaro");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(fake.store.loads, loads);
}

TEST_F(GameTest, NewGameAnsweredYesResetsTheSheetButKeepsTheDice)
{
    turn({2, 2, 2, 5, 5}, Row::FullHouse);
    roll({6, 6, 6, 6, 1});
    // Gives the reset a pressed hold to release; without it the check on chkHold(2) would pass
    // even if nothing were cleared.
    form->chkHold(2).Press();
    fake.dialogs.answers = {AnswerYes};
    form->mnuNew_Click();

    EXPECT_EQ(cell(Row::FullHouse), "");
    EXPECT_EQ(form->lblTotalScore.Caption, "0");
    EXPECT_EQ(form->cmdRoll.Caption, "Roll [3]");
    EXPECT_EQ(form->RollNumber, 1);
    EXPECT_EQ(form->chkHold(2).Value(), 0);
    // The faces of the last roll stay on show until the next one.
    EXPECT_EQ(form->picDice(1).Picture, 6);
    EXPECT_EQ(form->picDice(5).Picture, 1);
}

TEST_F(GameTest, ExitEndsAtOnceWithoutAsking)
{
    form->mnuExit_Click();
    EXPECT_TRUE(fake.programEnd.ended);
    EXPECT_TRUE(fake.dialogs.boxes.empty());
    EXPECT_EQ(fake.store.saves, 0);
}

TEST_F(GameTest, HighScoreShowsInTheBoxThatFitsTheName)
{
    struct Case {
        std::size_t nameLength;
        bool wide;
    };
    // The lengths 83 and 84 are the two sides of the limit. Despite its name, wide selects
    // txtHighName1, which is taller than the other box but no wider.
    for (auto [length, wide] : {Case{0, false}, Case{5, false}, Case{83, false}, Case{84, true}, Case{300, true}}) {
        fake.store.files[path] = {std::string(length, 'x'), 275};
        fake.dialogs.answers = {AnswerYes};
        form->mnuNew_Click();
        SCOPED_TRACE(length);
        EXPECT_EQ(form->HighName, std::string(length, 'x'));
        EXPECT_EQ(form->txtHighName1.Visible, wide);
        EXPECT_EQ(form->txtHighName2.Visible, !wide);
        EXPECT_EQ((wide ? form->txtHighName1 : form->txtHighName2).Text, std::string(length, 'x'));
        // Left edge and width of the name boxes plus a gap of 80, so 4895 whichever name box is on
        // show.
        EXPECT_EQ(form->txtHighScore.Left, 1080 + 3735 + 80);
        EXPECT_EQ(form->txtHighScore.Text, "275");
    }
}

TEST_F(GameTest, NoRecordShowsAnEmptyNameAndZero)
{
    // The one load comes from the fixture's Form_Load; the store held nothing for it to find.
    EXPECT_EQ(fake.store.loads, 1);
    EXPECT_TRUE(form->txtHighName2.Visible);
    EXPECT_FALSE(form->txtHighName1.Visible);
    EXPECT_EQ(form->txtHighName2.Text, "");
    EXPECT_EQ(form->txtHighScore.Text, "0");
}
