/*
 * Plays whole turns through the form and checks what Set Score leaves behind: the totals, the
 * Pentaro bonus, the end of the game and the high-score record. Most tests start from fullSheet, a
 * complete game worth 278, and change one row of it or hold one back. The commit that ends a game
 * runs its dialogs and the save inside the same click, so answers, names and any store trouble
 * have to be set up before that turn is played. The fake store and dialogs outlive a single form,
 * which is why tests that play several games clear or replace them.
 */
#include "GameFixture.h"

#include <limits>
#include <utility>
#include <vector>

namespace {
using Turn = std::pair<std::array<int, 5>, int>; // dice, row

// Every row once: the upper rows reach 63 exactly; Pentaro scores 0.
const std::vector<Turn> fullSheet = {
    {{1, 1, 1, 2, 3}, 0},  {{2, 2, 2, 1, 3}, 1},  {{3, 3, 3, 1, 2}, 2},  {{4, 4, 4, 1, 2}, 3}, {{5, 5, 5, 1, 2}, 4},
    {{6, 6, 6, 1, 2}, 5},  {{6, 6, 6, 5, 4}, 6},  {{6, 6, 6, 6, 5}, 7},  {{2, 2, 3, 3, 3}, 8}, {{1, 2, 3, 4, 6}, 9},
    {{1, 2, 3, 4, 5}, 10}, {{1, 2, 3, 4, 6}, 11}, {{6, 6, 6, 6, 5}, 12},
};
// The terms are the upper six rows, their bonus, and then rows 6 to 12 in order. The upper rows
// give 3 + 6 + 9 + 12 + 15 + 18 = 63, and the 0 is the Pentaro row, so a test that fills that row
// with five of a kind adds 50 to this total.
constexpr int fullSheetTotal = 63 + 35 + 27 + 29 + 25 + 30 + 40 + 0 + 29; // 278
} // namespace

// Adds whole sheets of turns to the fixture's single-turn helpers.
class SetScoreTest : public GameTest {
protected:
    // Each row must still be open when its turn comes. If the last turn ends the game, the closing
    // dialogs run before this returns.
    void play(const std::vector<Turn>& turns)
    {
        for (const auto& [faces, row] : turns)
            turn(faces, row);
    }
    // Returns a changed copy with the rows in the same order, so the game still closes on Chance.
    // The expected total is for the caller to adjust.
    std::vector<Turn> sheetWith(int row, std::array<int, 5> faces) const
    {
        auto sheet = fullSheet;
        for (auto& t : sheet)
            if (t.second == row)
                t.first = faces;
        return sheet;
    }
    // Leaves the game one row short, so a test can arrange dialogs or the store between the
    // second-to-last commit and the closing one.
    std::vector<Turn> sheetWithout(int row) const
    {
        std::vector<Turn> sheet;
        for (auto& t : fullSheet)
            if (t.second != row)
                sheet.push_back(t);
        return sheet;
    }
};

TEST_F(SetScoreTest, TheUpperBonusStartsAtSixtyThree)
{
    struct Case {
        std::array<int, 5> ones;
        const char* sub;
        const char* bonus;
        const char* top;
    };
    // The two cases differ by a single 1: two 1s make 2 + 60 = 62 and no bonus, three make 63,
    // which earns 35 and so 98.
    for (auto c : {Case{{1, 1, 2, 3, 4}, "62", "0", "62"}, Case{{1, 1, 1, 2, 3}, "63", "35", "98"}}) {
        fake.dialogs.answers = {AnswerYes};
        form->mnuNew_Click();
        // Only the upper rows are played, so the bottom total stays at "0" and the grand total
        // equals the top one. Entry 0 is the row of 1's, the one that each case replaces.
        auto upper = std::vector<Turn>(fullSheet.begin(), fullSheet.begin() + 6);
        upper[0].first = c.ones;
        play(upper);
        EXPECT_EQ(form->lblTopSubScore.Caption, c.sub);
        EXPECT_EQ(form->lblBonusScore.Caption, c.bonus);
        EXPECT_EQ(form->lblTopScore.Caption, c.top);
        EXPECT_EQ(form->lblBottomScore.Caption, "0");
        EXPECT_EQ(form->lblTotalScore.Caption, c.top);
    }
}

TEST_F(SetScoreTest, ACommitPreparesTheNextTurn)
{
    roll({2, 2, 3, 3, 3});
    // A pressed hold, so that its release by the commit can be seen below.
    form->chkHold(2).Press();
    press(Row::FullHouse);
    setScore();
    EXPECT_EQ(cell(Row::FullHouse), "25");
    EXPECT_EQ(form->lblScore(Row::FullHouse).ForeColor, Black);
    // A committed row stays pressed but can no longer be pressed again; the rows still open are
    // disabled as well until the next roll.
    EXPECT_EQ(form->chkScore(Row::FullHouse).Value(), 1);
    for (int i = Row::Ones; i < CategoryCount; ++i)
        EXPECT_FALSE(form->chkScore(i).Enabled);
    // A game start leaves this enabled, so the commit itself must have turned it off.
    EXPECT_FALSE(form->chkBonusPentaro.Enabled);
    EXPECT_EQ(form->RollNumber, 1);
    EXPECT_EQ(form->cmdRoll.Caption, "Roll [3]");
    EXPECT_TRUE(form->cmdRoll.Enabled);
    EXPECT_FALSE(form->cmdSetScore.Enabled);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(form->chkHold(k).Value(), 0);
        EXPECT_FALSE(form->chkHold(k).Enabled);
    }
    EXPECT_EQ(form->picDice(3).Picture, 3); // the last faces stay on show
    EXPECT_EQ(form->lblBottomScore.Caption, "25");
    EXPECT_EQ(form->lblTotalScore.Caption, "25");
}

TEST_F(SetScoreTest, TheBonusThroughItsWholeLife)
{
    // Hidden until Pentaro is committed for 50.
    turn({4, 4, 4, 4, 4}, Row::Pentaro);
    // The box appears with the commit but waits for a roll before it can be pressed. The Tag keeps
    // the committed text, which is what a tentative bonus is added to and taken back to.
    EXPECT_TRUE(form->chkBonusPentaro.Visible);
    EXPECT_FALSE(form->chkBonusPentaro.Enabled);
    EXPECT_EQ(form->lblScore(Row::Pentaro).Tag, "50");

    // Offered on a roll; a further roll takes a tentative bonus back.
    roll({5, 5, 5, 5, 5});
    EXPECT_TRUE(form->chkBonusPentaro.Enabled);
    pressBonus();
    EXPECT_EQ(cell(Row::Pentaro), "150");
    EXPECT_EQ(form->lblScore(Row::Pentaro).ForeColor, Red);
    EXPECT_TRUE(form->cmdSetScore.Enabled);
    // A second roll within the same turn, made while the bonus is pressed but not committed.
    roll({2, 2, 2, 2, 2});
    EXPECT_EQ(form->chkBonusPentaro.Value(), 0);
    EXPECT_TRUE(form->chkBonusPentaro.Enabled);
    EXPECT_EQ(cell(Row::Pentaro), "50");
    EXPECT_EQ(form->lblScore(Row::Pentaro).ForeColor, Black);
    EXPECT_EQ(form->chkScore(Row::Pentaro).Value(), 1);
    EXPECT_FALSE(form->chkScore(Row::Pentaro).Enabled);
    // With the bonus taken back nothing is chosen any more, so there is nothing to commit.
    EXPECT_FALSE(form->cmdSetScore.Enabled);

    // Choosing a row takes it back too; choosing the bonus clears the row.
    pressBonus();
    press(Row::Twos);
    EXPECT_EQ(form->chkBonusPentaro.Value(), 0);
    EXPECT_EQ(cell(Row::Pentaro), "50");
    EXPECT_EQ(form->lblScore(Row::Pentaro).ForeColor, Black);
    // Five 2s in the row of 2's. The bonus and a row exclude each other, as one turn fills one of
    // them.
    EXPECT_EQ(cell(Row::Twos), "10");
    pressBonus();
    EXPECT_EQ(form->chkScore(Row::Twos).Value(), 0);
    EXPECT_EQ(cell(Row::Twos), "");
    EXPECT_EQ(cell(Row::Pentaro), "150");
    // A single red cell means a single uncommitted choice; the row given up above must have lost
    // its red.
    EXPECT_EQ(redCells(), 1);

    // Committed: up and on show again, 150 counted.
    setScore();
    EXPECT_TRUE(form->chkBonusPentaro.Visible);
    EXPECT_EQ(form->chkBonusPentaro.Value(), 0);
    EXPECT_EQ(form->lblScore(Row::Pentaro).Tag, "150");
    EXPECT_EQ(form->lblScore(Row::Pentaro).ForeColor, Black);
    // Pentaro is the only row committed so far, so the total is just that cell: 50 and one bonus
    // of 100.
    EXPECT_EQ(form->lblTotalScore.Caption, "150");

    // A second bonus adds to the first.
    roll({3, 3, 3, 3, 3});
    pressBonus();
    // Built on the saved 150 and not on the first 50, which shows that the commit moved the Tag
    // on.
    EXPECT_EQ(cell(Row::Pentaro), "250");
    setScore();
    EXPECT_EQ(form->lblTotalScore.Caption, "250");

    // Pressed without five of a kind: the cell keeps its text in red, and a
    // Set Score spends the bonus for the rest of the game.
    roll({3, 3, 3, 3, 1});
    pressBonus();
    EXPECT_EQ(cell(Row::Pentaro), "250");
    EXPECT_EQ(form->lblScore(Row::Pentaro).ForeColor, Red);
    EXPECT_TRUE(form->cmdSetScore.Enabled);
    setScore();
    // Pressed and disabled together mark the bonus as spent, unlike the released box after a
    // successful bonus. The five 6s below show that even a fitting roll does not open it again.
    EXPECT_EQ(form->chkBonusPentaro.Value(), 1);
    EXPECT_FALSE(form->chkBonusPentaro.Enabled);
    EXPECT_EQ(cell(Row::Pentaro), "250");
    EXPECT_EQ(form->lblScore(Row::Pentaro).ForeColor, Black);
    EXPECT_EQ(form->lblTotalScore.Caption, "250");
    roll({6, 6, 6, 6, 6});
    EXPECT_FALSE(form->chkBonusPentaro.Enabled);
}

TEST_F(SetScoreTest, TheBonusIsOfferedAfterAnyRollOnceRowElevenIsCommitted)
{
    turn({1, 2, 3, 4, 6}, Row::Pentaro); // committed with 0: hidden, but still enabled on a roll
    roll({1, 1, 1, 1, 1});
    // Being visible depends on the 50 points, being enabled only on the row being committed, so
    // the two can differ.
    EXPECT_FALSE(form->chkBonusPentaro.Visible);
    EXPECT_TRUE(form->chkBonusPentaro.Enabled);
}

TEST_F(SetScoreTest, AnOpenPentaroRowLeavesTheBonusAlone)
{
    // Turned off by hand because a game start leaves it on; otherwise a roll that enabled it would
    // look the same as one that left it alone.
    form->chkBonusPentaro.Enabled = false;
    roll({1, 1, 1, 1, 1});
    EXPECT_FALSE(form->chkBonusPentaro.Enabled);
}

TEST_F(SetScoreTest, BonusTurnsFollowTheLastRowWhileTheBonusIsOpen)
{
    // All thirteen rows are filled, yet Pentaro was committed for 50 and its bonus is still open,
    // so no closing dialog may appear.
    play(sheetWith(Row::Pentaro, {4, 4, 4, 4, 4}));
    EXPECT_TRUE(fake.dialogs.boxes.empty()); // the game goes on
    EXPECT_EQ(form->cmdRoll.Caption, "Roll [3]");
    EXPECT_EQ(form->lblTotalScore.Caption, std::to_string(fullSheetTotal + 50));

    roll({2, 2, 2, 2, 2});
    pressBonus();
    setScore();
    EXPECT_TRUE(fake.dialogs.boxes.empty());
    // A bonus turn uses up no row and adds 100: 278 + 50 + 100 = 428.
    EXPECT_EQ(form->lblTotalScore.Caption, std::to_string(fullSheetTotal + 150));

    // Four of a kind earns nothing, but committing the bonus spends it. With every row filled and
    // no bonus open, this commit is the one that ends the game.
    roll({2, 2, 2, 2, 1});
    pressBonus();
    fake.dialogs.answers = {AnswerNo};
    setScore();
    ASSERT_FALSE(fake.dialogs.boxes.empty());
    EXPECT_EQ(fake.dialogs.boxes[0].prompt, "Game over, you have " + std::to_string(fullSheetTotal + 150) + " points!");
}

TEST_F(SetScoreTest, TheLastRowEndsTheGameWhenNoBonusIsOpen)
{
    // The sheet has Pentaro at 0, so no bonus is open and the next commit must be the last.
    play(sheetWithout(Row::Chance));
    EXPECT_TRUE(fake.dialogs.boxes.empty());
    fake.dialogs.answers = {AnswerNo};
    fake.dialogs.names = {"Ann"};
    turn({6, 6, 6, 6, 5}, Row::Chance);

    // Message boxes and name prompts are recorded in separate lists, so the prompt between these
    // two boxes is counted on its own.
    ASSERT_EQ(fake.dialogs.boxes.size(), 2u);
    EXPECT_EQ(fake.dialogs.boxes[0].prompt, "Game over, you have 278 points!");
    EXPECT_EQ(fake.dialogs.boxes[0].style, MsgBoxStyle::OkOnly);
    // No title was passed at all, which is not the same as an empty one.
    EXPECT_EQ(fake.dialogs.boxes[0].title, std::nullopt);
    ASSERT_EQ(fake.dialogs.inputs.size(), 1u);
    EXPECT_EQ(fake.dialogs.inputs[0].prompt, "NEW HIGH SCORE! Input Name:");
    EXPECT_EQ(fake.dialogs.inputs[0].title, "HIGH SCORE");
    EXPECT_EQ(fake.dialogs.inputs[0].defaultText, "");
    EXPECT_EQ(fake.dialogs.boxes[1].prompt, "Would you like to play again?");
    EXPECT_EQ(fake.dialogs.boxes[1].style, MsgBoxStyle::YesNoQuestion);
    EXPECT_EQ(fake.dialogs.boxes[1].title, "Pentaro");
    EXPECT_TRUE(fake.programEnd.ended);
    EXPECT_EQ(fake.store.files[path].Name, "Ann");
    EXPECT_EQ(fake.store.files[path].Score, fullSheetTotal);
    // The window keeps the old record on show.
    EXPECT_EQ(form->txtHighScore.Text, "0");
    EXPECT_EQ(form->HighScore, 0);
}

TEST_F(SetScoreTest, ANewRecordShowsInTheNextGame)
{
    fake.store.files[path] = {"Bob", 277};
    fake.dialogs.answers = {AnswerYes};
    form->mnuNew_Click();
    // Drops the question asked by mnuNew_Click, so that the list starts with the game played next.
    fake.dialogs.boxes.clear();

    // Answers the question about playing again. No name is queued, and the prompt then hands back
    // its default text, the name of the previous holder.
    fake.dialogs.answers = {AnswerYes};
    play(fullSheet); // 278, one more than the record
    ASSERT_EQ(fake.dialogs.inputs.size(), 1u);
    EXPECT_EQ(fake.dialogs.inputs[0].defaultText, "Bob"); // accepted unchanged
    EXPECT_EQ(fake.store.files[path].Name, "Bob");
    EXPECT_EQ(fake.store.files[path].Score, 278);
    EXPECT_FALSE(fake.programEnd.ended);
    EXPECT_EQ(form->txtHighScore.Text, "278");
    EXPECT_EQ(form->txtHighName2.Text, "Bob");
    // The zero shows that a new game has begun; its start is also what brought the new record into
    // the window.
    EXPECT_EQ(form->lblTotalScore.Caption, "0");
}

TEST_F(SetScoreTest, AnEqualScoreKeepsTheRecord)
{
    fake.store.files[path] = {"Bob", 278};
    fake.dialogs.answers = {AnswerYes};
    form->mnuNew_Click();
    fake.dialogs.boxes.clear();
    fake.dialogs.answers = {AnswerNo};
    // 278 against 278: a record has to be exceeded, so there is neither a name prompt nor a save.
    play(fullSheet);
    std::vector<std::string> shown;
    for (const MsgBoxCall& box : fake.dialogs.boxes)
        shown.push_back(box.prompt);
    EXPECT_EQ(shown, (std::vector<std::string>{"Game over, you have 278 points!", "Would you like to play again?"}));
    EXPECT_TRUE(fake.dialogs.inputs.empty());
    EXPECT_EQ(fake.store.saves, 0);
    EXPECT_EQ(fake.store.files[path].Name, "Bob");
    EXPECT_TRUE(fake.programEnd.ended);
}

// The record is compared through its text, as the cells are: a score with no
// plain number form reads as 0 there, so any game beats it.
TEST_F(SetScoreTest, ARecordWithNoPlainNumberFormIsBeaten)
{
    fake.store.files[path] = {"Huge", std::numeric_limits<double>::infinity()};
    fake.dialogs.answers = {AnswerYes};
    form->mnuNew_Click();
    fake.dialogs.answers = {AnswerNo};
    play(fullSheet);
    // The prompt shows that 278 counted as higher than the stored infinity, which a plain
    // comparison of the numbers would deny.
    EXPECT_EQ(fake.dialogs.inputs.size(), 1u);
    EXPECT_EQ(fake.store.saves, 1); // what the store keeps under its lock is its own test
}

TEST_F(SetScoreTest, ARecordSavedMeanwhileElsewhereIsKeptAndThePlayerIsTold)
{
    const std::string higher = "Meanwhile Zed has saved a high score of 900. Your 278 points are not a new "
                               "high score.";
    const std::string equal = "Meanwhile Zed has saved a high score of 278. Your 278 points are not a new "
                              "high score.";
    const std::string nameless = "Meanwhile a high score of 900 has been saved. Your 278 points are not a new "
                                 "high score.";
    using Record = std::optional<HighScoreRecord>;
    const Record none;
    // Its name and score keep their defaults, so the game has only the Unreadable text to tell it
    // from an empty record.
    HighScoreRecord unreadable;
    unreadable.Unreadable = path + " cannot be read: Permission denied";
    const std::string notSaved = "Your 278 points are not saved as the high score: " + path +
                                 " cannot be read: Permission denied. The record there stays as it is.";
    // The three records are put in the store at three moments: before the form loads, before the
    // closing turn, and inside the save call that follows the name prompt. An empty one leaves the
    // store as it is at that moment. The fields after them are the expected outcome, with left
    // being what the store holds at the end.
    struct Case {
        const char* what;
        Record atStart, duringGame, duringPrompt;
        bool asked;
        std::optional<std::string> told;
        HighScoreRecord left;
    };
    // In the last case 278 beats the 5 now in the file but not the 300 read at the start, so the
    // player is neither asked nor told, and the 5 stays.
    const Case cases[] = {
        {"nobody else", none, none, none, true, std::nullopt, {"Ann", 278}},
        {"higher during the game", none, Record({"Zed", 900}), none, false, higher, {"Zed", 900}},
        {"higher and nameless during the game", none, Record({"", 900}), none, false, nameless, {"", 900}},
        // A record the game cannot see may be higher than any score: no name, one box, nothing saved.
        {"unreadable from the start", Record(unreadable), none, none, false, notSaved, {"", 0}},
        {"unreadable during the game", none, Record(unreadable), none, false, notSaved, {"", 0}},
        {"equal during the game", none, Record({"Zed", 278}), none, false, equal, {"Zed", 278}},
        {"lower during the game", none, Record({"Zed", 100}), none, true, std::nullopt, {"Ann", 278}},
        {"higher during the prompt", none, none, Record({"Zed", 900}), true, higher, {"Zed", 900}},
        {"equal during the prompt", none, none, Record({"Zed", 278}), true, equal, {"Zed", 278}},
        // The record of the game's start still counts when the file drops below it.
        {"lowered by hand", Record({"Bob", 300}), Record({"Hand", 5}), none, false, std::nullopt, {"Hand", 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the records, counters, recorded boxes and save hook of the case before. This has
        // to come before start(), whose load must already find this case's record.
        fake.store = FakeStore{};
        fake.dialogs = FakeDialogs{};
        if (c.atStart)
            fake.store.files[path] = *c.atStart;
        start();
        play(sheetWithout(Row::Chance));
        // Twelve rows are committed by now and the form has its own copy of the record, so only a
        // fresh look at the store when the game ends can notice this change.
        if (c.duringGame)
            fake.store.files[path] = *c.duringGame;
        // Runs from within the save, after the name was given, as if another game had saved first.
        // The save must therefore compare again instead of relying on the check made before the
        // prompt.
        if (c.duringPrompt)
            fake.store.duringSave = [&] { fake.store.files[path] = *c.duringPrompt; };
        fake.dialogs.names = {"Ann"};
        fake.dialogs.answers = {AnswerNo};
        turn({6, 6, 6, 6, 5}, Row::Chance);

        EXPECT_EQ(fake.dialogs.inputs.size(), c.asked ? 1u : 0u);
        // Counts calls and not records written: when a higher record turns up during the prompt
        // there is one save, yet the store still holds Zed with 900.
        EXPECT_EQ(fake.store.saves, c.asked ? 1 : 0);
        std::vector<std::string> expected = {"Game over, you have 278 points!"};
        if (c.told)
            expected.push_back(*c.told);
        expected.push_back("Would you like to play again?");
        std::vector<std::string> shown;
        for (const MsgBoxCall& box : fake.dialogs.boxes)
            shown.push_back(box.prompt);
        // Stops here on a mismatch, because the checks below index into the list of boxes.
        ASSERT_EQ(shown, expected);
        if (c.told) {
            EXPECT_EQ(fake.dialogs.boxes[1].title, "HIGH SCORE");
            EXPECT_EQ(fake.dialogs.boxes[1].style, MsgBoxStyle::OkExclamation);
        }
        EXPECT_EQ(fake.store.files[path].Name, c.left.Name);
        EXPECT_EQ(fake.store.files[path].Score, c.left.Score);
        EXPECT_EQ(form->HighScore, c.atStart ? c.atStart->Score : 0); // the window keeps its own record
    }
}

TEST_F(SetScoreTest, ARecordThatCannotBeSavedIsReportedAndTheGameGoesOn)
{
    // The message names the file the store chose, wherever that is, and
    // names none when there was no place for one.
    struct Case {
        // Hides the fixture's path inside this struct; an empty value means that the store found
        // no place for a file.
        std::optional<std::string> path;
        std::string failure, shown;
    };
    const Case cases[] = {
        {"/home/ann/.local/share/pentaro/HighScore.txt", "Not a directory",
         "The high score could not be saved to /home/ann/.local/share/pentaro/HighScore.txt: Not a directory"},
        {std::nullopt, "the game has no folder to keep it in",
         "The high score could not be saved: the game has no folder to keep it in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        fake.dialogs.boxes.clear();
        start();
        // Set before the closing turn, since the save runs inside it, and on every round, since
        // the store is not replaced between the cases.
        fake.store.path = c.path;
        fake.store.failure = c.failure;
        fake.dialogs.answers = {AnswerYes};
        play(fullSheet);
        // The result, the report of the failed save and the question about another game, in that
        // order; the failure must not swallow the question.
        ASSERT_EQ(fake.dialogs.boxes.size(), 3u);
        EXPECT_EQ(fake.dialogs.boxes[1].prompt, c.shown);
        EXPECT_EQ(fake.dialogs.boxes[1].title, "HIGH SCORE");
        EXPECT_EQ(fake.dialogs.boxes[1].style, MsgBoxStyle::OkExclamation);
        EXPECT_EQ(fake.dialogs.boxes[2].prompt, "Would you like to play again?");
        EXPECT_FALSE(fake.programEnd.ended);
        // The next game has loaded the record again and finds none, so the unsaved 278 must not
        // show.
        EXPECT_EQ(form->txtHighScore.Text, "0");
    }
}

TEST_F(SetScoreTest, ACancelledNamePromptStoresAnEmptyName)
{
    fake.store.files[path] = {"Bob", 10};
    fake.dialogs.answers = {AnswerYes};
    form->mnuNew_Click();
    // A queued empty name stands for the cancelled prompt. Leaving the queue empty would hand back
    // the default, Bob, and hide the difference.
    fake.dialogs.names = {""};
    play(fullSheet);
    EXPECT_EQ(fake.store.files[path].Name, "");
    // The score is stored even without a name, in place of both the name and the score of the old
    // record.
    EXPECT_EQ(fake.store.files[path].Score, 278);
}
