// Where the focus goes as the game moves on. A screen reader speaks a
// control's description only when the control gains the focus, so the focus
// goes to where the news is: the dice after a roll, the totals after Set Score.
#include "MainWindow.h"

#include "AccessibleText.h"
#include "Form1.h"
#include "Layout.h"

#include <QPushButton>

void MainWindow::refresh()
{
    const Form1& f = form_;
    const bool rolling = f.Rolling();
    rollUnderway_ |= rolling;
    // RollNumber rises only by a roll (a refresh may have missed the roll's
    // frames) and falls back to 1 only when a turn begins: Set Score or a new game.
    const bool rolled = !rolling && (rollUnderway_ || (f.RollNumber >= 2 && f.RollNumber > lastRollNumber_));
    // A new game asked for between two turns leaves RollNumber at 1; the
    // scored rows going back to none show it.
    const int committed = CommittedRows(f);
    const bool newGame = committed == 0 && lastCommitted_ > 0;
    const bool turnBegun = !rolling && f.RollNumber == 1 && (lastRollNumber_ > 1 || newGame);
    lastRollNumber_ = f.RollNumber;
    lastCommitted_ = committed;

    // Before copying: a disabled control that has the focus hands it to the
    // next stop of the Tab round, which a screen reader would announce.
    if (rolling || rolled || turnBegun)
        quiet_->setFocus(Qt::OtherFocusReason);
    copyModel();
    if (rolled) {
        rollUnderway_ = false;
        landAfterRoll();
    } else if (turnBegun) {
        w_.cmdRoll->setFocus(Qt::OtherFocusReason);
    }
}

// Roll says the dice; after the third roll the first choice left says them.
void MainWindow::landAfterRoll()
{
    QWidget* target = nullptr;
    if (w_.cmdRoll->isEnabled()) {
        target = w_.cmdRoll;
    } else {
        const int choice = FirstOpenChoice(form_);
        if (choice == BonusTarget)
            target = w_.chkBonusPentaro;
        else if (choice != NoTarget)
            target = w_.chkScore[std::size_t(choice)];
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    else
        focusFirstInTabOrder();
}
