// Where the focus goes as the game moves on, and what the focused control
// says. A screen reader speaks a control's description only when the control
// gains the focus, so the focus goes to where the news is: the dice after a
// roll, the totals and the turn's news after Set Score, a row's score once
// it is chosen.
#include "MainWindow.h"

#include "AccessibleText.h"
#include "DieBoxWidget.h"
#include "Durations.h"
#include "Form1.h"
#include "Layout.h"

#include <algorithm>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// Only real changes go out: each one is an event to every assistive tool.
void Describe(QWidget* w, const QString& text)
{
    if (w->accessibleDescription() != text)
        w->setAccessibleDescription(text);
}

// Qt 6.8's bridge sends a changed description's own text with its event (Qt
// 6.4's sends the control instead), and the screen reader that comes with it,
// Orca 48, speaks that text when the control has the focus. Orca 48 also keeps
// what it said of each control for up to 2 s, and says that again when the
// focus comes back sooner: a row's score said again by taking the focus away
// and back would be the old one. With Qt 6.8 the change is heard where the
// focus is; with Qt 6.4 and Orca 43 only the focus going round is heard.
constexpr bool DescriptionChangeHeardInPlace = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
// Where the focus has to go and come back (Roll is shut while the dice move,
// a scored row at a turn's end), it lands only once that screen reader can
// have let go of the old description: Debian 13 has Qt 6.8 with Orca 48.
constexpr bool ScreenReaderKeepsDescriptions = DescriptionChangeHeardInPlace;

} // namespace

void MainWindow::setUpFocus()
{
    // Focus frames from the first frame, not only once Tab has been pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
    landTimer_ = new QTimer(this);
    landTimer_->setSingleShot(true);
    connect(landTimer_, &QTimer::timeout, this, &MainWindow::landNow);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::focusMoved);
}

void MainWindow::refresh()
{
    const FocusMove move = takeEvents();
    // Before copying: a disabled control that has the focus hands it to the
    // next stop of the Tab round, which a screen reader would announce. At a
    // turn's start the focus goes straight to Roll, so that what the turn's
    // end does to the control it leaves (a toggle popping up, Set Score shut)
    // comes after it in the screen reader's queue and is not heard, however
    // far behind the screen reader is. Only a return to Roll itself goes by
    // way of the holder: the screen reader says nothing for a focus that
    // comes back to where it already is.
    // Nor does it go straight to a Roll whose old description the screen
    // reader may still say.
    const bool straightToRoll = move == FocusMove::ToRoll && focusWidget() != w_.cmdRoll &&
                                stillHeardAs(w_.cmdRoll, RollDescription(form_, news_)) == 0;
    if (straightToRoll)
        focusRollFirst();
    else if (move != FocusMove::None)
        holdQuiet();
    copyModel();
    // Nothing is heard while the dice move, and a flood of changes then
    // would keep a screen reader busy past the landing.
    if (!form_.Rolling())
        copyDescriptions();
    if (move == FocusMove::AfterRoll)
        landOn(afterRollTarget(), true); // the dice moved for longer than the hold
    else if (move == FocusMove::ToRoll && !straightToRoll)
        landOn(w_.cmdRoll, false);
}

// Roll as the model has it, with its news, takes the focus before anything
// else of the window changes.
void MainWindow::focusRollFirst()
{
    cancelLanding();
    copyRoll();
    describe(w_.cmdRoll, RollDescription(form_, news_));
    w_.cmdRoll->setFocus(Qt::OtherFocusReason);
}

// What the handlers did since the last refresh: where the focus goes, and
// the news Roll says at the start of a turn.
MainWindow::FocusMove MainWindow::takeEvents()
{
    FocusMove move = FocusMove::None;
    for (const GameEvent& event : form_.TakeEvents()) {
        switch (event.kind) {
        case GameEvent::RollBegan: move = FocusMove::Hold; break;
        case GameEvent::RollEnded: move = FocusMove::AfterRoll; break;
        case GameEvent::UpperBonusEarned: turnChanges_.upperBonusEarned = true; break;
        case GameEvent::BonusOnSheet: turnChanges_.bonusOnSheet = true; break;
        case GameEvent::TurnEnded: turnEnded_ = true; break;
        case GameEvent::NewGameBegan: // what the last game's end brought is no news in the next
            turnEnded_ = false;
            turnChanges_ = {};
            break;
        case GameEvent::TurnBegan:
            news_ = turnEnded_ ? TurnNews(turnChanges_, form_) : QString();
            turnEnded_ = false;
            turnChanges_ = {};
            move = FocusMove::ToRoll;
            break;
        // A row or the bonus chosen by key is said again where it was pressed
        // (InputBinder); the boxes at a game's end take the focus themselves.
        case GameEvent::RowTried:
        case GameEvent::RowWithdrawn:
        case GameEvent::BonusTried:
        case GameEvent::BonusWithdrawn:
        case GameEvent::BonusTaken:
        case GameEvent::GameEnded: break;
        }
    }
    return move;
}

void MainWindow::describe(QWidget* w, const QString& text)
{
    if (w == heardInPlace_)
        return;
    Describe(w, w == greeter_ ? text + ". " + KeysHelp() : text);
}

void MainWindow::copyDescriptions()
{
    const Form1& f = form_;
    describe(w_.cmdRoll, RollDescription(f, news_));
    for (int i = Row::Ones; i < CategoryCount; ++i)
        describe(w_.chkScore[std::size_t(i)], CategoryDescription(f, i));
    describe(w_.chkBonusPentaro, BonusDescription(f));
    for (int k = FirstDie; k <= LastDie; ++k) {
        describe(w_.chkHold[std::size_t(k)], FaceDescription(f, k));
        describe(w_.picDice[std::size_t(k)], FaceDescription(f, k));
    }
}

// Roll says the dice; after the last roll the choice it lands on says them.
QWidget* MainWindow::afterRollTarget() const
{
    if (form_.RollsLeft() > 0)
        return w_.cmdRoll;
    const std::optional<SheetChoice> choice = LastRollLanding(form_);
    return choice ? choiceWidget(*choice) : nullptr;
}

QWidget* MainWindow::choiceWidget(SheetChoice choice) const
{
    return choice.bonus ? w_.chkBonusPentaro : w_.chkScore[std::size_t(choice.row)];
}

void MainWindow::holdQuiet()
{
    // A landing still waiting is decided anew when this hold ends: the
    // control it was for may be shut by then (Roll, while the dice move).
    cancelLanding();
    if (focusWidget() != quiet_) {
        returnee_ = focusWidget();
        heldSince_.start();
    }
    quiet_->setFocus(Qt::OtherFocusReason);
}

// target null: the first stop of the Tab round that can take the focus.
void MainWindow::landOn(QWidget* target, bool heldLongEnough)
{
    landing_ = target;
    landingPending_ = true;
    qint64 wait = heldLongEnough ? 0 : Durations::FocusHoldBeforeLanding.count() - heldSince_.elapsed();
    if (target)
        wait = std::max(wait, stillHeardAs(target, target->accessibleDescription()));
    if (wait > 0)
        landTimer_->start(int(wait));
    else
        landNow();
}

void MainWindow::cancelLanding()
{
    landingPending_ = false;
    landTimer_->stop();
}

void MainWindow::landNow()
{
    if (!landingPending_)
        return;
    cancelLanding();
    if (focusWidget() != quiet_) // the player has moved it meanwhile
        return;
    if (landing_ && landing_->isEnabled() && landing_->isVisibleTo(this))
        landing_->setFocus(Qt::OtherFocusReason);
    else
        focusFirstInTabOrder();
}

bool MainWindow::holdToSayAgain(QWidget* w)
{
    if (focusWidget() != w)
        return false;
    if (DescriptionChangeHeardInPlace)
        heardInPlace_ = w; // its new description waits for sayAgain
    else
        holdQuiet();
    return true;
}

void MainWindow::sayAgain(QWidget* w)
{
    if (DescriptionChangeHeardInPlace) {
        if (heardInPlace_ != w)
            return;
        // Qt tells of a toggle's new state only once its handler has
        // returned; the description goes out after that, so that the state
        // is heard first and then the score, as when the focus comes back.
        QTimer::singleShot(0, this, [this] {
            heardInPlace_ = nullptr;
            if (!form_.Rolling())
                copyDescriptions();
        });
        return;
    }
    if (focusWidget() == quiet_ && returnee_ == w)
        landOn(w, false);
}

// The first stop of the Tab round that can take the focus gets it at the
// first show: with the sheet still disabled that is the fifth die box. It
// says how to play by keyboard until the focus first leaves it.
void MainWindow::focusAtFirstShow()
{
    greeter_ = firstInTabOrder();
    copyDescriptions();
    cancelLanding(); // the game's start, before the show, asked for Roll
    focusFirstInTabOrder();
}

// How many ms longer the screen reader may say w's description as it was
// when w last gained the focus, were w to gain it now with description now.
qint64 MainWindow::stillHeardAs(const QWidget* w, const QString& now) const
{
    if (!ScreenReaderKeepsDescriptions)
        return 0;
    const auto it = presented_.constFind(w);
    if (it == presented_.cend() || !it->left.isValid() || it->description == now)
        return 0;
    return std::max<qint64>(0, Durations::ScreenReaderKeepsDescription.count() - it->left.elapsed());
}

void MainWindow::focusMoved(QWidget* old, QWidget* now)
{
    if (old)
        presented_[old].left.start();
    if (now)
        presented_[now] = {now->accessibleDescription(), {}};
    // A click clears it, but a keyboard player may click too, and the game
    // itself moves the focus: the frame shows wherever the focus is.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (greeter_ && old == greeter_ && now) {
        greeter_ = nullptr;
        copyDescriptions();
    }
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
