#include "AccessibleText.h"

#include "Form1.h"
#include "ModelText.h"

#include <QStringList>

namespace {

bool ShowsFace(int picture) { return picture >= LowestFace && picture <= HighestFace; }

// After the third roll the focus lands on a choice instead of Roll, so that
// choice carries the dice.
QString WithDiceIfLanding(const Form1& form, int target, const QString& text)
{
    if (form.RollNumber == 4 && FirstOpenChoice(form) == target)
        return DiceText(form) + "; " + text;
    return text;
}

} // namespace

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

QString RollDescription(const Form1& form) { return form.RollNumber <= 1 ? TotalsText(form) : DiceText(form); }

QString FaceDescription(const Form1& form, int k)
{
    const int face = form.picDice(k).Picture;
    return ShowsFace(face) ? QStringLiteral("shows %1").arg(face) : QStringLiteral("blank");
}

QString CategoryDescription(const Form1& form, int i)
{
    const ToggleButton& row = form.chkScore(i);
    const Label& cell = form.lblScore(i);
    if (!row.Enabled) // committed rows keep their value in the saved text, also under a tentative bonus
        return row.Value() == 1 ? "scored " + ToQString(cell.Tag) : QStringLiteral("not rolled yet");
    if (row.Value() == 1)
        return "tentative " + ToQString(cell.Caption);
    return WithDiceIfLanding(form, i, QStringLiteral("would score %1").arg(form.WouldScore(std::int16_t(i))));
}

QString BonusDescription(const Form1& form)
{
    const ToggleButton& bonus = form.chkBonusPentaro;
    if (!bonus.Visible)
        return {};
    if (bonus.Value() == 1)
        return bonus.Enabled ? "tentative " + ToQString(form.lblScore(Row::Pentaro).Caption) : QStringLiteral("spent");
    if (!bonus.Enabled)
        return QStringLiteral("not rolled yet");
    return WithDiceIfLanding(form, BonusTarget, "would show " + ToQString(form.BonusPreview()));
}

QString CellName(const QString& role, const Label& cell)
{
    return cell.Caption.empty() ? role : role + ", " + ToQString(cell.Caption);
}

int CommittedRows(const Form1& form)
{
    int n = 0;
    for (int i = Row::Ones; i <= Row::Chance; ++i)
        n += !form.chkScore(i).Enabled && form.chkScore(i).Value() == 1;
    return n;
}

int FirstOpenChoice(const Form1& form)
{
    for (int i = Row::Ones; i <= Row::Chance; ++i)
        if (form.chkScore(i).Enabled && form.chkScore(i).Value() == 0)
            return i;
    const ToggleButton& bonus = form.chkBonusPentaro;
    if (bonus.Visible && bonus.Enabled && bonus.Value() == 0)
        return BonusTarget;
    return NoTarget;
}
