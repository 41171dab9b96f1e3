// Copying the model onto the widgets: one direction, every element, every time.
#include "MainWindow.h"

#include "AccessibleText.h"
#include "DieBoxWidget.h"
#include "Form1.h"
#include "Layout.h"
#include "ModelText.h"
#include "ShutButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QColor ToQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// While the dice move, a button the model shuts under the focus keeps it and
// only looks shut; once they are still every button is as the model says.
void CopyEnabled(QPushButton* b, bool enabled, bool rolling)
{
    // All three conditions must hold, so at most the focused button is held open. If Roll has the
    // focus and the model disables it mid-roll, shut is true and Qt still sees an enabled button;
    // at the first copy after the dice stop, shut is false and setEnabled(false) goes through.
    const bool shut = !enabled && rolling && b->hasFocus();
    if (auto* s = dynamic_cast<ShutButton*>(b))
        s->setShut(shut);
    b->setEnabled(enabled || shut);
}

void Copy(QPushButton* b, const ToggleButton& t, bool rolling)
{
    // setChecked emits toggled when the state changes; the blocker holds that back until the
    // function returns.
    const QSignalBlocker quiet(b);
    b->setText(ToQString(t.Caption));
    CopyEnabled(b, t.Enabled, rolling);
    b->setVisible(t.Visible);
    b->setChecked(t.Value() != 0);
}

void Copy(QPushButton* b, const CommandButton& c, bool rolling)
{
    const QSignalBlocker quiet(b);
    b->setText(ToQString(c.Caption));
    CopyEnabled(b, c.Enabled, rolling);
    b->setVisible(c.Visible);
}

void Copy(QLabel* l, const QString& role, const Label& cell)
{
    const QSignalBlocker quiet(l);
    if (l->text() != ToQString(cell.Caption))
        l->setText(ToQString(cell.Caption));
    // Review mode reads a label's name only: the name carries what the cell shows.
    const QString name = CellName(role, cell);
    // Renaming a widget can raise an accessibility event, so the name is written only when it
    // differs.
    if (l->accessibleName() != name)
        l->setAccessibleName(name);
    const QColor fore = ToQColor(cell.ForeColor), back = ToQColor(cell.BackColor);
    // The palette is edited as a copy and set back only if one of the two colours differs; its
    // other roles stay as they were.
    QPalette p = l->palette();
    if (p.color(QPalette::WindowText) != fore || p.color(QPalette::Window) != back) {
        p.setColor(QPalette::WindowText, fore);
        p.setColor(QPalette::Window, back);
        l->setPalette(p);
    }
}

void CopyBox(QWidget* w, const TextBox& box)
{
    w->setVisible(box.Visible);
    const QRect r = PixelRect(box.Left, box.Top, box.Width, box.Height);
    if (w->geometry() != r)
        w->setGeometry(r);
}

void Copy(QLineEdit* line, const TextBox& box)
{
    const QSignalBlocker quiet(line);
    // setText drops the selection and the undo history and moves the cursor, so a box whose text
    // is unchanged is left alone and a refresh does not disturb a player reading in it.
    if (line->text() != ToQString(box.Text)) {
        line->setText(ToQString(box.Text));
        line->setCursorPosition(0); // show the start of the name, as a fresh box does
    }
    CopyBox(line, box);
}

void Copy(QPlainTextEdit* multi, const TextBox& box)
{
    const QSignalBlocker quiet(multi);
    if (multi->toPlainText() != ToQString(box.Text))
        multi->setPlainText(ToQString(box.Text));
    CopyBox(multi, box);
}

void Copy(DieBoxWidget* die, const PictureBox& pic)
{
    die->setFace(pic.Picture);
    die->setBackColor(ToQColor(pic.BackColor));
}

} // namespace

// Separate from copyModel() because landFocus() needs Roll enabled on the widget before it can
// give it the focus. The copy that follows in the same refresh() writes the same state again,
// which changes nothing.
void MainWindow::copyRoll() { Copy(w_.cmdRoll, form_.cmdRoll, form_.Rolling()); }

void MainWindow::copyModel()
{
    const Form1& f = form_;
    // Read once, so all the sheet and hold buttons are judged by the same state.
    const bool rolling = f.Rolling();
    for (int i = Row::Ones; i < CategoryCount; ++i) {
        const auto n = std::size_t(i);
        Copy(w_.chkScore[n], f.chkScore(i), rolling);
        Copy(w_.lblScore[n].label, w_.lblScore[n].role, f.lblScore(i));
    }
    Copy(w_.chkBonusPentaro, f.chkBonusPentaro, rolling);
    // The first pair fixes the element type for the braced ones after it. They hold pointers, so
    // no cell or model label is copied.
    for (auto [c, label] : {std::pair{&w_.lblTopSubScore, &f.lblTopSubScore},
                            {&w_.lblBonusScore, &f.lblBonusScore},
                            {&w_.lblTopScore, &f.lblTopScore},
                            {&w_.lblBottomScore, &f.lblBottomScore},
                            {&w_.lblTotalScore, &f.lblTotalScore}})
        Copy(c->label, c->role, *label);

    copyRoll();
    Copy(w_.cmdSetScore, f.cmdSetScore, rolling);
    // The arrays have six slots and are indexed by die number; slot 0 stays null and must not be
    // passed to Copy, which dereferences its widget.
    for (int k = FirstDie; k <= LastDie; ++k) {
        Copy(w_.chkHold[std::size_t(k)], f.chkHold(k), rolling);
        Copy(w_.picDice[std::size_t(k)], f.picDice(k));
    }

    Copy(w_.txtHighName1, f.txtHighName1);
    Copy(w_.txtHighName2, f.txtHighName2);
    Copy(w_.txtHighScore, f.txtHighScore);
}
