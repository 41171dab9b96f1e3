// What the model says each handler did, along scripted stretches of a game:
// after each step, exactly the events of that step, in order.
#include "GameFixture.h"

#include <functional>
#include <ostream>
#include <vector>

namespace {

using E = GameEvent;
using Events = std::vector<GameEvent>;

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a name here.
const char* NameOf(GameEvent::Kind kind)
{
    switch (kind) {
    case E::RollBegan: return "RollBegan";
    case E::RollEnded: return "RollEnded";
    case E::RowTried: return "RowTried";
    case E::RowWithdrawn: return "RowWithdrawn";
    case E::BonusTried: return "BonusTried";
    case E::BonusWithdrawn: return "BonusWithdrawn";
    case E::BonusTaken: return "BonusTaken";
    case E::UpperBonusEarned: return "UpperBonusEarned";
    case E::BonusOnSheet: return "BonusOnSheet";
    case E::TurnEnded: return "TurnEnded";
    case E::TurnBegan: return "TurnBegan";
    case E::GameEnded: return "GameEnded";
    case E::NewGameBegan: return "NewGameBegan";
    }
    return "?";
}

// A roll with nothing tried. A row or bonus still tried puts its withdrawal between these two, and
// then the pair cannot be used whole.
const Events Roll{{E::RollBegan}, {E::RollEnded}};
// What scoring ends with while rows remain open; the last turn has GameEnded in place of
// TurnBegan.
const Events NextTurn{{E::TurnEnded}, {E::TurnBegan}};
const Events NewGame{{E::NewGameBegan}, {E::TurnBegan}};

// Takes first by value, so extending Roll or NewGame leaves the shared constant as it was.
Events Then(Events first, const Events& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// act runs first; events is then the full list expected since the events were last taken.
struct Step {
    const char* what;
    std::function<void()> act;
    Events events;
};

} // namespace

// gtest prints a mismatch with this.
void PrintTo(const GameEvent& e, std::ostream* os)
{
    *os << NameOf(e.kind);
    // Kinds without a row print as the bare name, others as the name with the row's number in
    // brackets.
    if (e.row != GameEvent::NoRow)
        *os << "(" << e.row << ")";
}

// Events pile up in the form until TakeEvents hands them over and empties the list. The program's
// start already leaves some there, so a test either expects them in its first step or takes them
// away before it looks.
class EventsTest : public GameTest {
protected:
    // The steps play on in one game, each from the state the one before left, so they cannot be
    // reordered or dropped singly.
    template <std::size_t N> void play(const Step (&steps)[N])
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            // A fatal failure in a helper called by act leaves only that helper; this check stops
            // the remaining steps too.
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(form->TakeEvents(), step.events);
        }
    }

    // Scores every row but the last on plain dice, with nothing else said.
    void fillAllButChance()
    {
        // These dice are never five alike, and the upper rows come to 1 + 2 + 3 + 4 + 0 + 6 = 16,
        // so neither bonus adds events of its own.
        for (int row = Row::Ones; row < Row::Chance; ++row)
            turn({1, 2, 3, 4, 6}, row);
        form->TakeEvents();
    }
};

// Pentaro is scored for 50 early because that brings the bonus to the sheet, which the later steps
// with five 4s try, withdraw and take.
TEST_F(EventsTest, EachHandlerSaysWhatItDidOnce)
{
    const std::array<int, 5> five4s{4, 4, 4, 4, 4}, straight{1, 2, 3, 4, 5};
    const Step steps[] = {
        {"the program's start", [] {}, NewGame},
        {"nothing more to take", [] {}, {}},
        {"first roll", [&] { roll(straight); }, Roll},
        {"Chance tried", [&] { press(Row::Chance); }, {{E::RowTried, Row::Chance}}},
        {"Pentaro tried instead",
         [&] { press(Row::Pentaro); },
         {{E::RowWithdrawn, Row::Chance}, {E::RowTried, Row::Pentaro}}},
        {"Pentaro pressed again", [&] { press(Row::Pentaro); }, {{E::RowWithdrawn, Row::Pentaro}}},
        {"Chance tried, then the second roll withdraws it",
         [&] {
             // Trying and rolling share a step to show the order: the row is withdrawn after the
             // roll begins and before it ends.
             press(Row::Chance);
             roll(five4s);
         },
         Then({{E::RowTried, Row::Chance}, {E::RollBegan}, {E::RowWithdrawn, Row::Chance}}, {{E::RollEnded}})},
        {"Pentaro scored for 50: the bonus comes to the sheet",
         [&] {
             // The five 4s still lie there from the step before. The bonus reaches the sheet
             // before the turn ends.
             press(Row::Pentaro);
             setScore();
         },
         Then({{E::RowTried, Row::Pentaro}, {E::BonusOnSheet}}, NextTurn)},
        {"five 4s again", [&] { roll(five4s); }, Roll},
        {"the bonus tried", [&] { pressBonus(); }, {{E::BonusTried}}},
        {"a row tried withdraws it", [&] { press(Row::Chance); }, {{E::BonusWithdrawn}, {E::RowTried, Row::Chance}}},
        {"the bonus tried withdraws the row", [&] { pressBonus(); }, {{E::RowWithdrawn, Row::Chance}, {E::BonusTried}}},
        {"and pressed again", [&] { pressBonus(); }, {{E::BonusWithdrawn}}},
        {"tried, then the next roll withdraws it",
         [&] {
             pressBonus();
             roll(five4s);
         },
         {{E::BonusTried}, {E::RollBegan}, {E::BonusWithdrawn}, {E::RollEnded}}},
        {"the bonus taken",
         [&] {
             // The roll before withdrew the bonus, so it has to be pressed again before it can be
             // scored.
             pressBonus();
             setScore();
         },
         Then({{E::BonusTried}, {E::BonusTaken}}, NextTurn)},
        {"four 6s in the 6's: no upper bonus yet", [&] { turn({6, 6, 6, 6, 1}, Row::Sixes); },
         Then(Then(Roll, {{E::RowTried, Row::Sixes}}), NextTurn)},
        {"four 5s", [&] { turn({5, 5, 5, 5, 1}, Row::Fives); },
         Then(Then(Roll, {{E::RowTried, Row::Fives}}), NextTurn)},
        {"four 4s: 24 + 20 + 16 = 60", [&] { turn({4, 4, 4, 4, 1}, Row::Fours); },
         Then(Then(Roll, {{E::RowTried, Row::Fours}}), NextTurn)},
        {"three 3s reach 69: the upper bonus", [&] { turn({3, 3, 3, 1, 2}, Row::Threes); },
         Then(Then(Roll, {{E::RowTried, Row::Threes}, {E::UpperBonusEarned}}), NextTurn)},
        {"more of the upper section earns it no more", [&] { turn({2, 2, 2, 1, 3}, Row::Twos); },
         Then(Then(Roll, {{E::RowTried, Row::Twos}}), NextTurn)},
        {"three rolls: the last leaves Roll shut",
         [&] {
             // Nothing is tried between the rolls, so the step expects the plain pair three times,
             // six events in all.
             roll(straight);
             roll(straight);
             roll(straight);
         },
         Then(Then(Roll, Roll), Roll)},
        {"Roll pressed once more does nothing", [&] { form->cmdRoll_Click(); }, {}},
    };
    play(steps);
}

TEST_F(EventsTest, ANewGameAskedForSaysSoWhereverItComes)
{
    const Step steps[] = {
        {"the program's start", [] {}, NewGame},
        {"asked before the first roll",
         [&] {
             // The answer is queued before the click because the question is asked, and answered,
             // inside the handler.
             fake.dialogs.answers = {AnswerYes};
             form->mnuNew_Click();
         },
         NewGame},
        {"asked between two turns",
         [&] {
             // The turn's own events are taken here, so that the comparison sees the new game's
             // alone.
             turn({1, 2, 3, 4, 6}, Row::Chance);
             form->TakeEvents();
             fake.dialogs.answers = {AnswerYes};
             form->mnuNew_Click();
         },
         NewGame},
        {"asked with a row tried: the new game withdraws it without a word",
         [&] {
             // Chance is still tried when the new game comes, yet no RowWithdrawn is expected.
             roll({1, 2, 3, 4, 6});
             press(Row::Chance);
             form->TakeEvents();
             fake.dialogs.answers = {AnswerYes};
             form->mnuNew_Click();
         },
         NewGame},
        {"declined",
         [&] {
             fake.dialogs.answers = {AnswerNo};
             form->mnuNew_Click();
         },
         {}},
    };
    play(steps);
}

TEST_F(EventsTest, TheLastTurnEndsTheGameAndPlayingAgainBeginsAnother)
{
    form->TakeEvents();
    fillAllButChance();
    // Must be queued before the last turn, which asks about another game before it returns.
    fake.dialogs.answers = {AnswerYes};
    turn({6, 6, 6, 6, 5}, Row::Chance);
    // No TurnBegan stands between TurnEnded and GameEnded; the one at the end belongs to the new
    // game.
    EXPECT_EQ(form->TakeEvents(),
              Then(Then(Roll, {{E::RowTried, Row::Chance}, {E::TurnEnded}, {E::GameEnded}}), NewGame));
}

TEST_F(EventsTest, TheLastTurnEndsTheGameAndTheProgramWithIt)
{
    form->TakeEvents();
    fillAllButChance();
    fake.dialogs.answers = {AnswerNo};
    turn({6, 6, 6, 6, 5}, Row::Chance);
    EXPECT_EQ(form->TakeEvents(), Then(Roll, {{E::RowTried, Row::Chance}, {E::TurnEnded}, {E::GameEnded}}));
    // The fake end only sets this flag, so the test runs on and can still look at the events.
    EXPECT_TRUE(fake.programEnd.ended);
}
