#include "Announcer.h"

#include "AccessibleText.h"
#include "DieBoxWidget.h"
#include "Form1.h"
#include "MainWindow.h"
#include "ModelText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <optional>

// Qt 6.8 brought an event that hands a screen reader a text to say, the focus
// not moving; Orca 48 spoke it in 30 of 30 presses, 40 to 100 ms after the
// key in the median. Orca 43 listens for no such event, and Qt 6.4 has none.
#if __has_include(<QAccessibleAnnouncementEvent>)
#include <QAccessibleAnnouncementEvent>
#define PENTARO_ANNOUNCEMENTS 1
#else
#define PENTARO_ANNOUNCEMENTS 0
#endif

namespace {

// Without announcements, a control with the Notification role that is shown
// was spoken in 12 of 12 presses, 26 to 51 ms after the key in the median, by
// Orca 43 (and by Orca 48, when its name changes before it shows). Orca 43
// says "notification" before it (0.77 s at its default rate, the news's
// first word sounding 1.4 to 1.6 s after the key), but not before one in a
// status bar, which it takes for the window's status line. A changed name or
// description of the focused control was spoken in 0 of 12 by Orca 43, and
// the focus moved away and back to make it speak took 150 to 1,100 ms and
// dropped news under load.
const QString NewsName = QStringLiteral("news");

QAccessibleInterface* NewsRole(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->objectName() == NewsName)
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

// Only real changes go out: each one is an event to every assistive tool.
void Describe(QWidget* w, const QString& text)
{
    if (w->accessibleDescription() != text)
        w->setAccessibleDescription(text);
}

// Where there are announcements, what a control says of itself is kept here
// and announced as it gains the focus, not set as its description: Orca 48
// keeps every description it has spoken for up to 2 s (a thread empties its
// cache every 2 s, and no change event does), so a control whose news changed
// while it was away from the focus said its old news when the focus came back
// soon (a row left, the dice rolled, the row again 1.3 s later: its score
// before the roll). An announcement carries its text: nothing to keep.
// Orca 43 keeps no such cache, and has no announcements.
constexpr const char* SaysProperty = "pentaroSays";

} // namespace

bool Announcer::HasAnnouncements() { return PENTARO_ANNOUNCEMENTS; }

QString Announcer::Says(const QWidget* w)
{
    return HasAnnouncements() ? w->property(SaysProperty).toString() : w->accessibleDescription();
}

Announcer::Announcer(const Form1& form, MainWindow& window) : QObject(&window), form_(form), window_(window)
{
    if (!HasAnnouncements()) {
        static const bool installed = (QAccessible::installFactory(NewsRole), true);
        (void)installed;
        auto* line = new QStatusBar(window.client());
        line->setSizeGripEnabled(false);
        line->setGeometry(0, 0, 0, 0);
        news_ = new QWidget(line);
        news_->setObjectName(NewsName);
        news_->setFocusPolicy(Qt::NoFocus);
        news_->setGeometry(0, 0, 0, 0); // nothing to see: it is there to be shown to a screen reader
        news_->hide();
    }
    connect(qApp, &QApplication::focusChanged, this, &Announcer::focusMoved);
    nameRoll();
    nameRows();
    describeAll();
}

void Announcer::tell(const std::vector<GameEvent>& events, const QWidget* leaving)
{
    if (!events.empty()) // the game has begun: the keys were said
        greeter_ = nullptr;
    // Roll's name follows its caption at once, the dice still moving.
    nameRoll();
    std::optional<QString> news;
    std::optional<SheetChoice> tried, withdrawn;
    for (const GameEvent& event : events) {
        switch (event.kind) {
        case GameEvent::RollEnded: news = DiceText(form_); break;
        case GameEvent::RowTried: tried = RowChoice(event.row); break;
        case GameEvent::RowWithdrawn: withdrawn = RowChoice(event.row); break;
        case GameEvent::BonusTried: tried = BonusChoice; break;
        case GameEvent::BonusWithdrawn: withdrawn = BonusChoice; break;
        case GameEvent::UpperBonusEarned: turnChanges_.upperBonusEarned = true; break;
        case GameEvent::BonusOnSheet: turnChanges_.bonusOnSheet = true; break;
        case GameEvent::NewGameBegan: turnChanges_ = {}; break;
        case GameEvent::TurnBegan: {
            const QString turn = TurnNews(turnChanges_, form_);
            news = turn.isEmpty() ? TotalsText(form_) : TotalsText(form_) + ". " + turn;
            turnChanges_ = {};
            break;
        }
        case GameEvent::RollBegan:
        case GameEvent::BonusTaken:
        case GameEvent::TurnEnded:
        case GameEvent::GameEnded: break;
        }
    }
    // Nothing is told or described while the dice move.
    if (form_.Rolling())
        return;
    // A press on the sheet: the choice it leaves down, or the one it let up.
    if (!news && (tried || withdrawn))
        news = choiceDescription(tried ? *tried : *withdrawn);
    // Before the news: a focused row that a roll renamed is said again by
    // Orca 48, which cuts what it is saying for it, so it goes first and the
    // dice after it, whole. The row the focus is about to leave is renamed
    // once it has left (settle), silently.
    leaving_ = leaving;
    nameRows();
    // The game's start, before the window shows, is no news: the window
    // appearing says it, and the first stop of its Tab round.
    if (news && window_.isVisible())
        send(*news);
    // Before the focus moves: the control the focus lands on says its news as
    // it lands. The one it leaves changes once it has left (settle): Orca 43
    // would say its new description as it goes.
    describeAll();
    leaving_ = nullptr;
}

void Announcer::settle()
{
    nameRoll();
    if (form_.Rolling())
        return;
    nameRows();
    describeAll();
}

// A row's score is in its name, right after its caption, so that it is heard
// as the focus comes: Orca says a control's name, role and state before its
// description, and "Large Straight check box not checked." took 2.4 s at its
// default rate, a key's echo before it, while a player walking the sheet
// with the arrows cuts each row's speech with the next key. A name is never
// kept stale by Orca 48 (it keeps descriptions for up to 2 s), and a changed
// name of a control away from the focus is said by neither Orca.
void Announcer::nameRows()
{
    const MainWindow::Widgets& w = window_.widgets();
    for (int i = Row::Ones; i < CategoryCount; ++i) {
        QWidget* row = w.chkScore[std::size_t(i)];
        const QString name = RowName(form_, i);
        if (row != leaving_ && row->accessibleName() != name)
            row->setAccessibleName(name);
    }
}

// Roll's caption changes as the dice start ("Roll [2]"). Orca 48 says a new
// name of the focused control again, and cuts what it is saying for it: named
// once the dice were told, Roll cut them 50 ms into their sound (4 rolls of 6
// with the speech played at a listener's speed). Named as the dice start, it
// is said while they move, and the dice after it, whole. Orca 43 says nothing
// of it.
void Announcer::nameRoll()
{
    QPushButton* roll = window_.widgets().cmdRoll;
    const QString caption = ToQString(form_.cmdRoll.Caption);
    if (roll->accessibleName() != caption)
        roll->setAccessibleName(caption);
}

void Announcer::send(const QString& news)
{
#if PENTARO_ANNOUNCEMENTS
    // Orca 48 treats Polite and Assertive alike; a key press cancels its
    // speech anyway, and an announcement queues behind what is being said.
    QAccessibleAnnouncementEvent event(&window_, news);
    QAccessible::updateAccessibility(&event);
#else
    // Shown afresh each time, its name set first.
    news_->setAccessibleName(news);
    news_->hide();
    news_->show();
#endif
}

QString Announcer::choiceDescription(SheetChoice choice) const
{
    return choice.bonus ? BonusDescription(form_) : CategoryDescription(form_, choice.row);
}

void Announcer::describe(QWidget* w, const QString& text)
{
    if (w == leaving_)
        return;
    const QString says = w == greeter_ ? text + ". " + KeysHelp() : text;
    if (HasAnnouncements())
        w->setProperty(SaysProperty, says);
    else
        Describe(w, says);
}

// Roll says nothing of its own: what changes there (the dice, the totals) is
// told as it happens, and it would be heard old as the focus comes back to it
// at a turn's start (SaysProperty). The dice stay on the dice and the hold
// toggles, the rows' scores in their names, the totals in their cells' names.
void Announcer::describeAll()
{
    const Form1& f = form_;
    const MainWindow::Widgets& w = window_.widgets();
    describe(w.chkBonusPentaro, BonusDescription(f));
    for (int k = FirstDie; k <= LastDie; ++k) {
        describe(w.chkHold[std::size_t(k)], FaceDescription(f, k));
        describe(w.picDice[std::size_t(k)], FaceDescription(f, k));
    }
}

void Announcer::greet(QWidget* first)
{
    greeter_ = first;
    describeAll();
}

void Announcer::focusMoved(QWidget* old, QWidget* now)
{
    if (greeter_ && old == greeter_) {
        greeter_ = nullptr;
        describeAll();
    }
    if (!HasAnnouncements() || !now || Says(now).isEmpty())
        return;
    // After Qt's own focus event, which follows this signal: Orca 48 says the
    // control first, and its focus speech would cut an announcement before it.
    QTimer::singleShot(0, this, [this, now = QPointer<QWidget>(now)] {
        if (now && now == QApplication::focusWidget())
            send(Says(now));
    });
}
