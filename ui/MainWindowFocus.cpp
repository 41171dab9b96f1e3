// Where the focus goes as the game moves on: where the player put it, as long
// as the model leaves that control open. While the dice move, the control
// under the player's hand keeps the focus and only looks shut (ShutButton);
// once they are still, a control the model has shut gives the focus to where
// the player acts next: Roll, or after the last roll the choice it lands on.
#include "MainWindow.h"

#include "AccessibleText.h"
#include "Announcer.h"
#include "Form1.h"
#include "Layout.h"

#include <QApplication>
#include <QPushButton>

namespace {

bool Open(const ToggleButton& t) { return t.Enabled && t.Visible; }
bool Open(const CommandButton& c) { return c.Enabled && c.Visible; }

} // namespace

void MainWindow::setUpFocus()
{
    // Focus frames from the first frame, not only once Tab has been pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::focusMoved);
    announcer_ = new Announcer(form_, *this);
}

void MainWindow::refresh()
{
    const std::vector<GameEvent> events = form_.TakeEvents();
    // A disabled control that has the focus hands it to the next stop of the
    // Tab round, which a screen reader would announce: a control the model
    // shuts gives it to where the player acts next, before anything of the
    // window changes. What the copy then does to the control it left (a
    // toggle popping up, Set Score shut) reaches the screen reader after the
    // focus has moved, so it is not said of that control.
    QWidget* focus = focusWidget();
    QWidget* leaving = focus && !form_.Rolling() && !openInModel(focus) ? focus : nullptr;
    if (announcer_) // not while the window is being built
        announcer_->tell(events, leaving);
    if (leaving)
        landFocus();
    copyModel();
    if (announcer_)
        announcer_->settle();
}

// Whether the model has the element of widget w open to the player.
bool MainWindow::openInModel(const QWidget* w) const
{
    for (int i = Row::Ones; i < CategoryCount; ++i)
        if (w == w_.chkScore[std::size_t(i)])
            return Open(form_.chkScore(i));
    for (int k = FirstDie; k <= LastDie; ++k)
        if (w == w_.chkHold[std::size_t(k)])
            return Open(form_.chkHold(k));
    if (w == w_.chkBonusPentaro)
        return Open(form_.chkBonusPentaro);
    if (w == w_.cmdRoll)
        return Open(form_.cmdRoll);
    if (w == w_.cmdSetScore)
        return Open(form_.cmdSetScore);
    return true; // the die boxes and the record's boxes stay
}

// Roll while it can be pressed; after the last roll the choice that pays
// best or the first open row (LastRollLanding); none when nothing is open.
QWidget* MainWindow::landingTarget() const
{
    if (Open(form_.cmdRoll))
        return w_.cmdRoll;
    const std::optional<SheetChoice> choice = LastRollLanding(form_);
    return choice ? choiceWidget(*choice) : nullptr;
}

// The target takes the focus as the model has it, before anything else of the
// window changes.
void MainWindow::landFocus()
{
    QWidget* target = landingTarget();
    if (!target)
        return;
    if (target == w_.cmdRoll)
        copyRoll();
    if (target->isEnabled() && target->isVisibleTo(this))
        target->setFocus(Qt::OtherFocusReason);
}

QWidget* MainWindow::choiceWidget(SheetChoice choice) const
{
    return choice.bonus ? w_.chkBonusPentaro : w_.chkScore[std::size_t(choice.row)];
}

// The first stop of the Tab round that can take the focus gets it at the
// first show: with the sheet still disabled that is the fifth die box.
void MainWindow::focusAtFirstShow()
{
    announcer_->greet(firstInTabOrder());
    focusFirstInTabOrder();
}

void MainWindow::focusMoved(QWidget*, QWidget*)
{
    // A click clears it, but a keyboard player may click too, and the game
    // itself moves the focus: the frame shows wherever the focus is.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

QWidget* MainWindow::firstInTabOrder() const
{
    for (const QString& name : TabOrder()) {
        QWidget* w = element(name);
        if (w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void MainWindow::focusFirstInTabOrder()
{
    if (QWidget* w = firstInTabOrder())
        w->setFocus(Qt::TabFocusReason);
}
