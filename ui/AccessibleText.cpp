/*
 * Turns the game form's current state into the short English texts that Announcer speaks or puts
 * on controls, and answers which places on the score sheet can be chosen. The texts are built
 * afresh from captions, saved tags and row states on each call and nothing is cached, so a caller
 * has to ask again after the model changes. Two tests steer most of them: whether this turn has
 * been rolled, and whether a row is open, tentative or scored. InputBinder uses the same Choosable
 * test to pick the stops for its sheet keys.
 */
#include "AccessibleText.h"

#include "Conversions.h"
#include "Form1.h"
#include "ModelText.h"
#include "Rules.h"

#include <QStringList>

namespace {

bool ShowsFace(int picture) { return picture >= LowestFace && picture <= HighestFace; }
// The count equals RollsPerTurn until the turn's first roll, so equality means that the dice still
// belong to no choice.
bool RolledThisTurn(const Form1& form) { return form.RollsLeft() < RollsPerTurn; }
bool EveryRowScored(const Form1& form) { return ScoredRows(form) == CategoryCount; }

// What the bonus adds to the Pentaro cell: pressing it now, or as it stands
// pressed. Nothing when the dice are no five of a kind.
double BonusGain(const Form1& form)
{
    const Label& pentaro = form.lblScore(Row::Pentaro);
    const std::string& shown = form.Bonus() == BonusState::Tentative ? pentaro.Caption : form.BonusPreview();
    // The tag holds the saved score, the caption or preview the raised one: a tag of 50 and a
    // preview of 150 give 100.
    return LenientNumber(shown) - LenientNumber(pentaro.Tag);
}

} // namespace

bool Choosable(const Form1& form, SheetChoice choice)
{
    if (!RolledThisTurn(form))
        return false;
    // Tested before the row, because BonusChoice carries row 0, which must not be looked up as a
    // row.
    if (choice.bonus)
        return form.Bonus() == BonusState::Available || form.Bonus() == BonusState::Tentative;
    // A tentative row passes too, so the arrow keys can come back to it and Space can let it up.
    return form.StateOf(std::int16_t(choice.row)) != RowState::Scored;
}

std::optional<SheetChoice> LastRollLanding(const Form1& form)
{
    // BonusGain is asked only when the bonus is open; a bonus that adds nothing waits until no row
    // is left, since a Set Score on it uses it up.
    const bool bonusOpen = Choosable(form, BonusChoice);
    if (bonusOpen && BonusGain(form) > 0)
        return BonusChoice;
    for (int i = Row::Ones; i < CategoryCount; ++i)
        if (Choosable(form, RowChoice(i)))
            return RowChoice(i);
    if (bonusOpen)
        return BonusChoice;
    return std::nullopt;
}

QString DiceText(const Form1& form)
{
    QStringList faces;
    for (int k = FirstDie; k <= LastDie; ++k) {
        const int face = form.picDice(k).Picture;
        faces << (ShowsFace(face) ? QString::number(face) : QStringLiteral("blank"));
    }
    return "Dice: " + faces.join(", ");
}

QString TotalsText(const Form1& form)
{
    return QStringLiteral("Upper %1, Lower %2, Grand Total %3")
        .arg(ToQString(form.lblTopScore.Caption), ToQString(form.lblBottomScore.Caption),
             ToQString(form.lblTotalScore.Caption));
}

QString TurnNews(const TurnChanges& changes, const Form1& form)
{
    QStringList news;
    if (changes.upperBonusEarned)
        news << "Upper bonus " + ToQString(form.lblBonusScore.Caption) + " earned";
    if (changes.bonusOnSheet)
        news << QStringLiteral("Bonus Pentaro is on the sheet now: each further five of a kind can be scored there, "
                               "on top of Pentaro");
    // Read from the form and not from the changes, so it is told again at each turn that begins in
    // this state.
    if (form.Bonus() == BonusState::Available && EveryRowScored(form))
        news << QStringLiteral("Bonus turn: every row is scored, only Bonus Pentaro is left. A five of a kind "
                               "scores there again; Set Score without one ends the game");
    // No news joins to an empty string, which Announcer::tell checks to leave out the separator
    // after the totals.
    return news.join(". ");
}

QString FaceDescription(const Form1& form, int k)
{
    const int face = form.picDice(k).Picture;
    return ShowsFace(face) ? QStringLiteral("shows %1").arg(face) : QStringLiteral("blank");
}

QString CategoryDescription(const Form1& form, int i)
{
    const Label& cell = form.lblScore(i);
    switch (form.StateOf(std::int16_t(i))) {
    // A scored row keeps its value in the saved text, also under a tentative bonus.
    case RowState::Scored: return "scored " + ToQString(cell.Tag);
    case RowState::Tentative: return "tentative " + ToQString(cell.Caption);
    case RowState::Open: break;
    }
    // Only open rows get here: a scored or tentative one has already returned, rolled or not.
    if (!RolledThisTurn(form))
        return QStringLiteral("not rolled yet");
    return QStringLiteral("would score %1").arg(form.WouldScore(std::int16_t(i)));
}

QString RowName(const Form1& form, int i)
{
    const QString caption = ToQString(form.chkScore(i).Caption);
    // Comes before the roll test, so a scored row keeps its score in its name at the start of a
    // turn.
    if (form.StateOf(std::int16_t(i)) == RowState::Scored)
        return caption + ", scored " + ToQString(form.lblScore(i).Tag);
    // A tentative row keeps what it would score: the name stays as Space
    // presses it, and its state says it is chosen.
    if (!RolledThisTurn(form))
        return caption;
    return caption + QStringLiteral(", would score %1").arg(form.WouldScore(std::int16_t(i)));
}

QString BonusDescription(const Form1& form)
{
    const BonusState state = form.Bonus();
    // An empty text also keeps Announcer::focusMoved from sending an announcement.
    if (state == BonusState::Hidden)
        return {};
    if (state == BonusState::Spent)
        return QStringLiteral("spent");
    if (!RolledThisTurn(form))
        return QStringLiteral("not rolled yet");
    // Pressing it always shows something; what matters is whether a Set Score then pays.
    const double gain = BonusGain(form);
    const QString ending = EveryRowScored(form) ? "ends the game" : "fills no row";
    // Once pressed, the Pentaro cell itself shows the raised score; before that only the preview
    // has it. A tag of 50 and a caption of 150 read "tentative, adds 100: Pentaro 150".
    if (state == BonusState::Tentative)
        return gain > 0 ? "tentative, adds " + ToQString(NumberText(gain)) + ": Pentaro " +
                              ToQString(form.lblScore(Row::Pentaro).Caption)
                        : "tentative, adds nothing: Set Score uses the bonus up and " + ending;
    return gain > 0 ? "adds " + ToQString(NumberText(gain)) + ": Pentaro " + ToQString(form.BonusPreview())
                    : "no five of a kind: adds nothing, and Set Score then uses the bonus up and " + ending;
}

QString KeysHelp()
{
    // Must match the keys InputBinder handles. It has no closing full stop, as Announcer::describe
    // adds it after another text.
    return QStringLiteral("Keys: R rolls, 1 to 5 hold a die, Home and End go to the first and last open row of "
                          "the score sheet, the arrow keys move over it, Space chooses, S sets the score");
}

QString CellName(const QString& role, const Label& cell)
{
    return cell.Caption.empty() ? role : role + ", " + ToQString(cell.Caption);
}

int ScoredRows(const Form1& form)
{
    int n = 0;
    // Each comparison adds 0 or 1. EveryRowScored needs the sum to reach CategoryCount, which
    // relies on Row::Ones being 0.
    for (int i = Row::Ones; i < CategoryCount; ++i)
        n += form.StateOf(std::int16_t(i)) == RowState::Scored;
    return n;
}
