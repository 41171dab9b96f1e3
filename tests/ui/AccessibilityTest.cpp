// Playing by ear: where the focus goes, what the focused control says, and
// the single keys. In process through QAccessible; tests/a11y checks the same
// over the accessibility bus and with a real screen reader.
#include "Announcer.h"
#include "TestWindow.h"

#include <QAccessible>
#if __has_include(<QAccessibleAnnouncementEvent>)
#include <QAccessibleAnnouncementEvent>
#endif
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// What a control says of itself: its description, or where there are
// announcements, what is announced as it gains the focus; it then carries no
// description, which the screen reader would keep and say old.
QString Description(QWidget* w)
{
    const QString description = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
    if (!Announcer::HasAnnouncements())
        return description;
    return description.isEmpty() ? Announcer::Says(w) : "a description: " + description;
}
QString Name(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); }
QString FocusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "(none)"; }

// Everything a press could change, the focus included.
QStringList Snapshot(TestWindow& t)
{
    QStringList s{"focus " + FocusName(), QStringLiteral("roll %1").arg(t.form.RollNumber)};
    for (QPushButton* b : t.window.client()->findChildren<QPushButton*>())
        s << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(b->objectName(), b->text())
                 .arg(b->isEnabled())
                 .arg(b->isChecked())
                 .arg(Description(b));
    for (QLabel* l : t.window.client()->findChildren<QLabel*>())
        s << l->objectName() + " " + l->text();
    return s;
}

void Show(TestWindow& t)
{
    t.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
}

void Key(TestWindow& t, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(t.window.windowHandle(), key, modifiers);
}

// Where there are announcements, a control announces what it says of itself as
// it gains the focus.
const bool AnnouncesOnFocus = Announcer::HasAnnouncements();

// What a screen reader is told as news while one lives: the toolkit's
// announcements where it has them, else a Notification control shown; and,
// where the toolkit sends a changed description's text with its event (those
// with announcements), a changed description of the focused control, which
// the screen reader then says (there should be none).
class Told : public QObject {
public:
    // renames: also the focused control's new names, which Orca 48 says
    // again, cutting what it was saying (where there are announcements).
    explicit Told(bool renames = false) : renames_(renames)
    {
        current_ = this;
#if __has_include(<QAccessibleAnnouncementEvent>)
        QAccessible::installUpdateHandler(&Told::Handle);
#else
        qApp->installEventFilter(this);
#endif
    }
    ~Told() override
    {
#if __has_include(<QAccessibleAnnouncementEvent>)
        QAccessible::installUpdateHandler(nullptr);
#endif
        current_ = nullptr;
    }
    // Everything told since the last take, once the press's own events are out.
    QStringList take()
    {
        QCoreApplication::processEvents();
        return std::exchange(news_, {});
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
            if (a && a->role() == QAccessible::Notification)
                news_ << a->text(QAccessible::Name);
        }
        return false;
    }

private:
    static void Handle(QAccessibleEvent* e)
    {
        if (!current_ || !e->object())
            return;
#if __has_include(<QAccessibleAnnouncementEvent>)
        if (e->type() == QAccessible::Announcement)
            current_->news_ << static_cast<QAccessibleAnnouncementEvent*>(e)->message();
        if (e->type() == QAccessible::DescriptionChanged && e->object() == QApplication::focusWidget())
            current_->news_ << QAccessible::queryAccessibleInterface(e->object())->text(QAccessible::Description);
        if (current_->renames_ && e->type() == QAccessible::NameChanged && e->object() == QApplication::focusWidget())
            current_->news_ << "name: " + QAccessible::queryAccessibleInterface(e->object())->text(QAccessible::Name);
#endif
    }
    static inline Told* current_ = nullptr;
    const bool renames_;
    QStringList news_;
};

// A roll, then End: the focus on Chance, which would score 16.
bool OnChanceAfterARoll(TestWindow& t)
{
    t.scriptRoll({1, 2, 3, 4, 6});
    Key(t, Qt::Key_R);
    Key(t, Qt::Key_End);
    return FocusName() == "chkScore_12";
}

// A whole turn: one roll on dice, the row chosen by a click, Set Score.
void Turn(TestWindow& t, std::array<int, 5> dice, int row)
{
    t.scriptRoll(dice);
    Key(t, Qt::Key_R);
    QTest::mouseClick(t.w("chkScore_" + QString::number(row)), Qt::LeftButton);
    Key(t, Qt::Key_S);
}

// Every widget that gains the focus while f runs, in order.
template <class F> QStringList FocusTrail(F f)
{
    QStringList trail;
    auto c = QObject::connect(qApp, &QApplication::focusChanged,
                              [&](QWidget*, QWidget* now) { trail << (now ? now->objectName() : "(none)"); });
    f();
    QCoreApplication::processEvents();
    QObject::disconnect(c);
    return trail;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void aRollKeepsTheFocusAndTellsTheDice();
    void theThirdRollEndsOnTheFirstOpenChoice();
    void setScoreEndsOnRollWithTheTotals();
    void aNewGameEndsOnRollWithTheTotals_data();
    void aNewGameEndsOnRollWithTheTotals();
    void aTurnsEndChangesTheControlItLeavesOnlyOnceRollHasTheFocus();
    void descriptionsFollowTheModel();
    void aControlBackInTheFocusSaysItsNewNews();
    void singleKeysActLikeClicks_data();
    void singleKeysActLikeClicks();
    void singleKeysDoNothingOnDisabledElements_data();
    void singleKeysDoNothingOnDisabledElements();
    void keysDuringARollAreDropped_data();
    void keysDuringARollAreDropped();
    void theFirstOpenRowSaysItsScoreExactly();
    void aHeldKeyActsOnce_data();
    void aHeldKeyActsOnce();
    void sheetKeys_data();
    void sheetKeys();
    void aChosenRowSaysItsScore();
    void aRollRenamesTheFocusedRowBeforeItTellsTheDice();
    void aNewGameCarriesNoNewsOfTheLastOne();
    void theStartSaysTheKeys();
    void bonusTurnsAreExplained();
};

void AccessibilityTest::aRollKeepsTheFocusAndTellsTheDice()
{
    TestWindow t{RealSeams{.clock = true}}; // it looks into the roll from a timer
    Show(t);
    Told told;
    t.w("picDice_3")->setFocus(); // R rolls from wherever the focus is
    QTRY_COMPARE(FocusName(), QString("picDice_3"));
    QCOMPARE(told.take(), AnnouncesOnFocus ? QStringList{"blank"} : QStringList());
    t.scriptRoll({2, 2, 1, 2, 3});
    QCOMPARE(FocusTrail([&] { Key(t, Qt::Key_R); }), QStringList());
    QCOMPARE(t.form.RollNumber, std::int16_t(2));
    QCOMPARE(told.take(), QStringList{"Dice: 2, 2, 1, 2, 3"});
    QCOMPARE(Description(t.w("picDice_3")), QString("shows 1")); // to be read again
    QCOMPARE(Description(t.w("chkHold_5")), QString("shows 3"));

    // From Roll itself, shut while the dice move: it keeps the focus, and
    // nothing is told before they are still.
    t.w("cmdRoll")->setFocus();
    t.scriptRoll({4, 4, 4, 4, 4});
    QString focusMidRoll;
    QStringList toldMidRoll{"(not looked)"};
    QTimer::singleShot(150, this, [&] {
        focusMidRoll = FocusName();
        toldMidRoll = told.take();
    });
    QCOMPARE(FocusTrail([&] { QTest::keyClick(t.w("cmdRoll"), Qt::Key_Space); }), QStringList());
    QCOMPARE(focusMidRoll, QString("cmdRoll"));
    QCOMPARE(toldMidRoll, QStringList());
    QCOMPARE(told.take(), QStringList{"Dice: 4, 4, 4, 4, 4"});
    QCOMPARE(Description(t.w("cmdRoll")), QString()); // Roll's own says nothing that changes
}

void AccessibilityTest::theThirdRollEndsOnTheFirstOpenChoice()
{
    TestWindow t;
    Show(t);
    // Rows 0 and 2 committed, so row 1 is the first open one.
    for (int row : {0, 2})
        Turn(t, {1, 3, 3, 3, 5}, row);
    t.w("cmdRoll")->setFocus();
    Told told;
    for (int roll = 1; roll <= 3; ++roll) {
        t.scriptRoll({6, 2, 6, 2, 6});
        Key(t, Qt::Key_R);
    }
    QCOMPARE(t.form.RollNumber, std::int16_t(4));
    QCOMPARE(FocusName(), QString("chkScore_1"));
    // The choice the focus lands on says its score in its name.
    QCOMPARE(told.take(), (QStringList{"Dice: 6, 2, 6, 2, 6", "Dice: 6, 2, 6, 2, 6", "Dice: 6, 2, 6, 2, 6"}));
    QCOMPARE(Name(t.w("chkScore_1")), QString("2's, would score 4"));
    QCOMPARE(Name(t.w("chkScore_8")), QString("Full house, would score 25"));
}

void AccessibilityTest::setScoreEndsOnRollWithTheTotals()
{
    TestWindow t;
    Show(t);
    Told told;
    const struct {
        std::array<int, 5> dice;
        int row;
        const char* totals;
    } turns[] = {
        {{6, 6, 6, 6, 2}, 5, "Upper 24, Lower 0, Grand Total 24"},
        {{5, 5, 5, 5, 1}, 4, "Upper 44, Lower 0, Grand Total 44"},
        {{4, 4, 4, 3, 3}, 3, "Upper 56, Lower 0, Grand Total 56"},
        {{3, 3, 3, 1, 1}, 2, "Upper 100, Lower 0, Grand Total 100. Upper bonus 35 earned"}, // 65 and 35
        {{2, 3, 4, 5, 6}, 10, "Upper 100, Lower 40, Grand Total 140"},                      // said once
        {{4, 4, 4, 4, 4},
         11,
         "Upper 100, Lower 90, Grand Total 190. Bonus Pentaro is on the sheet now: each further five of a kind "
         "can be scored there, on top of Pentaro"},
        {{1, 1, 2, 2, 6}, 12, "Upper 100, Lower 102, Grand Total 202"},
    };
    for (const auto& turn : turns) {
        t.scriptRoll(turn.dice);
        Key(t, Qt::Key_R);
        QWidget* row = t.w("chkScore_" + QString::number(turn.row));
        row->setFocus();
        QTest::keyClick(row, Qt::Key_Space);
        told.take();
        // The committed row shuts: the focus goes straight to Roll, and no further.
        QCOMPARE(FocusTrail([&] { Key(t, Qt::Key_S); }), QStringList{"cmdRoll"});
        QCOMPARE(told.take(), QStringList{turn.totals});
    }
}

// A new game is the start of a turn too, also when asked for between two turns,
// where the roll count does not change: the player hears the totals go back to
// 0. The focus stays, unless the new game shuts the control that has it.
void AccessibilityTest::aNewGameEndsOnRollWithTheTotals_data()
{
    QTest::addColumn<int>("rolls"); // made in the second turn before F2
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("trail");
    QTest::newRow("between two turns") << 0 << "picDice_3" << QStringList();
    QTest::newRow("after a roll") << 1 << "picDice_3" << QStringList();
    QTest::newRow("between two turns, on Roll") << 0 << "cmdRoll" << QStringList();
    QTest::newRow("after a roll, on Roll") << 1 << "cmdRoll" << QStringList();
    QTest::newRow("after a roll, on a row") << 1 << "chkScore_8" << QStringList{"cmdRoll"};
}

void AccessibilityTest::aNewGameEndsOnRollWithTheTotals()
{
    QFETCH(int, rolls);
    QFETCH(QString, from);
    QFETCH(QStringList, trail);
    TestWindow t;
    Show(t);
    Turn(t, {6, 6, 6, 6, 2}, 5);
    for (int r = 0; r < rolls; ++r) {
        t.scriptRoll({1, 2, 3, 4, 6});
        Key(t, Qt::Key_R);
    }
    Told told;
    t.w(from)->setFocus(); // the player looked round
    QTRY_COMPARE(FocusName(), from);
    told.take();
    t.fake.dialogs.answers = {AnswerYes};
    const QStringList moves = FocusTrail([&] { Key(t, Qt::Key_F2); });
    QCOMPARE(t.fake.dialogs.boxes.size(), std::size_t(1)); // the question was asked
    QCOMPARE(moves, trail);
    QCOMPARE(told.take(), QStringList{"Upper 0, Lower 0, Grand Total 0"});
}

// A screen reader far behind may drop a focus event that is already followed by
// another in its queue. At a turn's start the focus therefore goes straight to
// Roll: what the Set Score does to the control the focus leaves (the bonus
// toggle popping up and shutting) must reach the screen reader after Roll
// has the focus, or a screen reader that still thinks the bonus is focused
// says "not checked". Qt tells assistive tools of each change as it is made,
// so the order of the widgets' own events is the order a screen reader gets.
void AccessibilityTest::aTurnsEndChangesTheControlItLeavesOnlyOnceRollHasTheFocus()
{
    TestWindow t;
    Show(t);
    Turn(t, {5, 5, 5, 5, 5}, 11);
    t.scriptRoll({2, 2, 2, 2, 2});
    Key(t, Qt::Key_R);
    auto* bonus = t.w<QPushButton>("chkBonusPentaro");
    bonus->setFocus();
    Key(t, Qt::Key_Space);
    QCoreApplication::processEvents();

    QStringList seen;
    auto focus = QObject::connect(qApp, &QApplication::focusChanged,
                                  [&](QWidget*, QWidget* now) { seen << "focus " + (now ? now->objectName() : ""); });
    struct Watch : QObject {
        QStringList& seen;
        explicit Watch(QStringList& s) : seen(s) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::EnabledChange)
                seen << "shut " + o->objectName();
            return false;
        }
    } watch(seen);
    bonus->installEventFilter(&watch);
    Told told;
    Key(t, Qt::Key_S);
    QCoreApplication::processEvents();
    bonus->removeEventFilter(&watch);
    QObject::disconnect(focus);

    QCOMPARE(seen, (QStringList{"focus cmdRoll", "shut chkBonusPentaro"}));
    QVERIFY(!bonus->isChecked()); // the bonus was taken
    QCOMPARE(told.take(), QStringList{"Upper 0, Lower 150, Grand Total 150"});
}

void AccessibilityTest::descriptionsFollowTheModel()
{
    TestWindow t;
    QCOMPARE(Description(t.w("chkHold_1")), QString("blank"));
    QCOMPARE(Name(t.w("chkScore_12")), QString("Chance"));
    t.scriptRoll({3, 1, 4, 1, 5});
    QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
    const char* shows[] = {"shows 3", "shows 1", "shows 4", "shows 1", "shows 5"};
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(Description(t.w("chkHold_" + QString::number(k))), QString(shows[k - 1]));
    // A row's score is in its name, which Space leaves as it is; a row
    // carries no description.
    QCOMPARE(Name(t.w("chkScore_12")), QString("Chance, would score 14"));
    QTest::mouseClick(t.w("chkScore_12"), Qt::LeftButton);
    QCOMPARE(Name(t.w("chkScore_12")), QString("Chance, would score 14"));
    QCOMPARE(Name(t.w("lblScore_12")), QString("Chance score, 14"));
    QTest::mouseClick(t.w("chkScore_0"), Qt::LeftButton); // withdraws Chance
    QCOMPARE(Name(t.w("chkScore_12")), QString("Chance, would score 14"));
    QCOMPARE(Name(t.w("lblScore_12")), QString("Chance score"));
    QCOMPARE(Name(t.w("chkScore_0")), QString("1's, would score 2"));
    QTest::mouseClick(t.w("cmdSetScore"), Qt::LeftButton);
    QCOMPARE(Name(t.w("chkScore_0")), QString("1's, scored 2"));
    QCOMPARE(Name(t.w("chkScore_12")), QString("Chance"));
    for (int i = 0; i < 13; ++i)
        QCOMPARE(Description(t.w("chkScore_" + QString::number(i))), QString());
    QCOMPARE(Name(t.w("lblTotalScore")), QString("Grand Total, 2"));
    QCOMPARE(Name(t.w("lblTopSubScore")), QString("Upper Sub Total, 2"));

    // The bonus says what pressing it would show in the Pentaro cell.
    t.scriptRoll({5, 5, 5, 5, 5});
    QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
    QTest::mouseClick(t.w("chkScore_11"), Qt::LeftButton);
    QTest::mouseClick(t.w("cmdSetScore"), Qt::LeftButton);
    QCOMPARE(Description(t.w("chkBonusPentaro")), QString("not rolled yet"));
    t.scriptRoll({2, 2, 2, 2, 2});
    QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
    QCOMPARE(Description(t.w("chkBonusPentaro")), QString("adds 100: Pentaro 150"));
    QTest::mouseClick(t.w("chkBonusPentaro"), Qt::LeftButton);
    QCOMPARE(Description(t.w("chkBonusPentaro")), QString("tentative, adds 100: Pentaro 150"));
    QCOMPARE(Name(t.w("chkScore_11")), QString("Pentaro, scored 50"));
    QCOMPARE(Name(t.w("lblScore_11")), QString("Pentaro score, 150"));
}

// A screen reader may keep what it last said of a control's description for a
// while (Orca 48: up to 2 s) and say it again as the focus comes back. Where
// the news can be announced, no control carries it as its description: each
// announces it as it gains the focus, after the toolkit's own focus event.
void AccessibilityTest::aControlBackInTheFocusSaysItsNewNews()
{
    TestWindow t;
    Show(t);
    Told told;
    t.scriptRoll({1, 2, 3, 4, 5});
    Key(t, Qt::Key_R);
    t.w("chkScore_12")->setFocus();
    Key(t, Qt::Key_2); // holds die 2; the focus goes to its toggle
    QCOMPARE(FocusName(), QString("chkHold_2"));
    told.take();
    t.scriptRoll({6, 6, 6, 6, 6});
    Key(t, Qt::Key_R);
    t.w("chkHold_1")->setFocus();
    QCOMPARE(Description(t.w("chkHold_1")), QString("shows 6"));
    QCOMPARE(told.take(),
             QStringList{"Dice: 6, 2, 6, 6, 6"} + (AnnouncesOnFocus ? QStringList{"shows 6"} : QStringList()));
    if (AnnouncesOnFocus) {
        for (QWidget* w : t.window.client()->findChildren<QWidget*>())
            QVERIFY2(w->accessibleDescription().isEmpty(), qPrintable(w->objectName()));
    }
}

void AccessibilityTest::singleKeysActLikeClicks_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("choose"); // a row chosen first, so Set Score is live
    QTest::newRow("1 holds die 1") << int(Qt::Key_1) << "chkHold_1" << false;
    QTest::newRow("3 holds die 3") << int(Qt::Key_3) << "chkHold_3" << false;
    QTest::newRow("5 holds die 5") << int(Qt::Key_5) << "chkHold_5" << false;
    QTest::newRow("R rolls") << int(Qt::Key_R) << "cmdRoll" << false;
    QTest::newRow("S sets the score") << int(Qt::Key_S) << "cmdSetScore" << true;
}

void AccessibilityTest::singleKeysActLikeClicks()
{
    QFETCH(int, key);
    QFETCH(QString, element);
    QFETCH(bool, choose);
    QStringList after[2];
    for (bool byKey : {false, true}) {
        TestWindow t;
        Show(t);
        t.scriptRoll({1, 2, 3, 4, 6});
        QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
        if (choose)
            QTest::mouseClick(t.w("chkScore_9"), Qt::LeftButton);
        t.scriptRoll({5, 5, 5, 5, 5});
        const QStringList before = Snapshot(t);
        if (byKey) {
            Key(t, Qt::Key(key));
        } else {
            QTest::mouseClick(t.w(element), Qt::LeftButton);
            // A hold key also brings the focus, so that the new state is heard.
            if (element.startsWith("chkHold"))
                t.w(element)->setFocus();
        }
        after[byKey] = Snapshot(t);
        QVERIFY2(after[byKey] != before, "the press changed nothing");
    }
    QCOMPARE(after[1], after[0]);
}

void AccessibilityTest::singleKeysDoNothingOnDisabledElements_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("rolls"); // made before the key
    QTest::newRow("1 before the first roll") << int(Qt::Key_1) << 0 << 0;
    QTest::newRow("S with nothing chosen") << int(Qt::Key_S) << 0 << 1;
    QTest::newRow("R after the third roll") << int(Qt::Key_R) << 0 << 3;
    QTest::newRow("4 after the third roll") << int(Qt::Key_4) << 0 << 3;
    QTest::newRow("keypad 2 is the screen reader's") << int(Qt::Key_2) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Ctrl+R is not R") << int(Qt::Key_R) << int(Qt::ControlModifier) << 1;
}

void AccessibilityTest::singleKeysDoNothingOnDisabledElements()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, rolls);
    TestWindow t;
    Show(t);
    for (int r = 0; r < rolls; ++r) {
        t.scriptRoll({1, 2, 3, 4, 6});
        QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
    }
    t.scriptRoll({5, 5, 5, 5, 5}); // a roll that should not happen
    QCoreApplication::processEvents();
    const QStringList before = Snapshot(t);
    Key(t, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Snapshot(t), before);
}

// Each key pressed during a roll is dropped: the focus stays on Roll, shut,
// nothing is told until the dice are shown, and nothing moves.
void AccessibilityTest::keysDuringARollAreDropped_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Tab) << int(Qt::ShiftModifier);
    QTest::newRow("1") << int(Qt::Key_1) << 0;
    QTest::newRow("5") << int(Qt::Key_5) << 0;
    QTest::newRow("R") << int(Qt::Key_R) << 0;
    QTest::newRow("S") << int(Qt::Key_S) << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void AccessibilityTest::keysDuringARollAreDropped()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TestWindow t{RealSeams{.clock = true}}; // it looks into the roll from a timer
    Show(t);
    t.scriptRoll({1, 2, 3, 4, 6});
    t.w("cmdRoll")->setFocus();
    bool rolling = false;
    QString focusAfterKey = "(not pressed)";
    Told told;
    QStringList toldAfterKey{"(not pressed)"};
    QTimer::singleShot(150, this, [&] {
        rolling = t.form.Rolling();
        Key(t, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        Key(t, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        focusAfterKey = FocusName();
        toldAfterKey = told.take();
    });
    Key(t, Qt::Key_R);
    QVERIFY(rolling);
    QCOMPARE(focusAfterKey, QString("cmdRoll"));
    QCOMPARE(toldAfterKey, QStringList());
    QTest::qWait(50); // nothing was queued behind the roll either
    QCOMPARE(t.form.RollNumber, std::int16_t(2));
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(t.form.chkHold(k).Value(), 0);
    QCOMPARE(t.form.TurnsEnded(), 0u);
    QCOMPARE(FocusName(), QString("cmdRoll"));
    QCOMPARE(told.take(), QStringList{"Dice: 1, 2, 3, 4, 6"});
}

// The first open row says exactly its score after each roll, also the third,
// which lands on it: the dice are told as they stop.
void AccessibilityTest::theFirstOpenRowSaysItsScoreExactly()
{
    TestWindow t;
    Show(t);
    Turn(t, {1, 1, 1, 2, 2}, 0);
    const struct {
        std::array<int, 5> dice;
        const char* said;
    } rolls[] = {
        {{2, 2, 5, 6, 1}, "would score 4"},
        {{2, 3, 2, 2, 1}, "would score 6"},
        {{4, 2, 4, 2, 4}, "would score 4"},
    };
    for (const auto& roll : rolls) {
        t.scriptRoll(roll.dice);
        Key(t, Qt::Key_R);
        QCOMPARE(Name(t.w("chkScore_1")), "2's, " + QString(roll.said));
    }
    QCOMPARE(FocusName(), QString("chkScore_1"));
}

// Held down, a key repeats; the game acts on its first press only.
void AccessibilityTest::aHeldKeyActsOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("R") << int(Qt::Key_R);
    QTest::newRow("S") << int(Qt::Key_S);
    QTest::newRow("1") << int(Qt::Key_1);
    QTest::newRow("3") << int(Qt::Key_3);
    QTest::newRow("5") << int(Qt::Key_5);
}

void AccessibilityTest::aHeldKeyActsOnce()
{
    QFETCH(int, key);
    TestWindow t;
    Show(t);
    t.scriptRoll({2, 3, 4, 5, 6});
    Key(t, Qt::Key_R);
    QTest::mouseClick(t.w("chkScore_12"), Qt::LeftButton);
    for (int r = 0; r < 3; ++r)
        t.scriptRoll({1, 1, 1, 1, 1}); // rolls that must not come
    const std::uint32_t rolls = t.form.RollsMade(), turns = t.form.TurnsEnded();
    // As the X server sends a held key: presses marked as repeats, one release.
    const QString text = QKeySequence(key).toString().toLower();
    for (int press = 0; press < 4; ++press) { // an even count: a toggle pressed each time ends up
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text, press > 0);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    const int held = key >= Qt::Key_1 && key <= Qt::Key_5 ? key - Qt::Key_0 : 0;
    QCOMPARE(t.form.RollsMade() - rolls, key == Qt::Key_R ? 1u : 0u);
    QCOMPARE(t.form.TurnsEnded() - turns, key == Qt::Key_S ? 1u : 0u);
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(t.form.chkHold(k).Value(), k == held ? 1 : 0);
}

// Home and End from anywhere but a text box, the arrows over the sheet's two
// columns, wrapping, past the rows that are scored (2's here).
void AccessibilityTest::sheetKeys_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    QTest::newRow("Home from Roll") << "cmdRoll" << int(Qt::Key_Home) << 0 << "chkScore_0";
    QTest::newRow("End from Roll") << "cmdRoll" << int(Qt::Key_End) << 0 << "chkScore_12";
    QTest::newRow("Home from a die box") << "picDice_2" << int(Qt::Key_Home) << 0 << "chkScore_0";
    QTest::newRow("End from a row") << "chkScore_4" << int(Qt::Key_End) << 0 << "chkScore_12";
    QTest::newRow("Down past a scored row") << "chkScore_0" << int(Qt::Key_Down) << 0 << "chkScore_2";
    QTest::newRow("Down wraps to the top") << "chkScore_5" << int(Qt::Key_Down) << 0 << "chkScore_0";
    QTest::newRow("Up wraps to the bottom") << "chkScore_0" << int(Qt::Key_Up) << 0 << "chkScore_5";
    QTest::newRow("Up in the right column") << "chkScore_12" << int(Qt::Key_Up) << 0 << "chkScore_11";
    QTest::newRow("Down from 3 of a kind") << "chkScore_6" << int(Qt::Key_Down) << 0 << "chkScore_7";
    QTest::newRow("Up from 3 of a kind wraps") << "chkScore_6" << int(Qt::Key_Up) << 0 << "chkScore_12";
    QTest::newRow("Right across") << "chkScore_3" << int(Qt::Key_Right) << 0 << "chkScore_9";
    QTest::newRow("Left across") << "chkScore_10" << int(Qt::Key_Left) << 0 << "chkScore_4";
    QTest::newRow("Right wraps") << "chkScore_8" << int(Qt::Key_Right) << 0 << "chkScore_2";
    QTest::newRow("Left from Chance, nearest") << "chkScore_12" << int(Qt::Key_Left) << 0 << "chkScore_5";
    QTest::newRow("Right to an open row") << "chkScore_0" << int(Qt::Key_Right) << 0 << "chkScore_6";
    QTest::newRow("across to the upper of two") << "chkScore_7" << int(Qt::Key_Left) << 0 << "chkScore_0";
    QTest::newRow("Home in a text box moves in it") << "txtHighScore" << int(Qt::Key_Home) << 0 << "txtHighScore";
    QTest::newRow("keypad Home is the screen reader's")
        << "cmdRoll" << int(Qt::Key_Home) << int(Qt::KeypadModifier) << "cmdRoll";
    QTest::newRow("Ctrl+End is not End") << "cmdRoll" << int(Qt::Key_End) << int(Qt::ControlModifier) << "cmdRoll";
}

void AccessibilityTest::sheetKeys()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    TestWindow t;
    Show(t);
    Turn(t, {2, 2, 1, 3, 5}, 1);
    t.scriptRoll({1, 2, 3, 4, 6});
    Key(t, Qt::Key_R);
    t.w(from)->setFocus();
    QTRY_COMPARE(FocusName(), from);
    Key(t, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(FocusName(), to);
    QCOMPARE(t.form.RollsMade(), 2u); // the keys only move the focus
    QCOMPARE(t.form.StateOf(Row::Ones), RowState::Open);
}

// Space on a row: the focus stays, and the row's score is told once.
void AccessibilityTest::aChosenRowSaysItsScore()
{
    TestWindow t;
    Show(t);
    QVERIFY(OnChanceAfterARoll(t));
    Told told;
    QCOMPARE(FocusTrail([&] { Key(t, Qt::Key_Space); }), QStringList());
    QCOMPARE(told.take(), QStringList{"tentative 16"});
    QCOMPARE(Name(t.w("chkScore_12")), QString("Chance, would score 16"));

    Key(t, Qt::Key_Space); // taken back
    QCOMPARE(told.take(), QStringList{"would score 16"});
    QCOMPARE(t.form.StateOf(Row::Chance), RowState::Open);
    // Another row chosen while one is down: only the new one is news.
    Key(t, Qt::Key_Space);
    Key(t, Qt::Key_Up);
    told.take();
    Key(t, Qt::Key_Space);
    QCOMPARE(told.take(), QStringList{"tentative 0"});
    QCOMPARE(Name(t.w("chkScore_12")), QString("Chance, would score 16"));
}

// R with the focus on a row: its new score is in its name before the dice
// are told, since Orca 48 says a renamed focused control again and would cut
// the dice for it. Roll, away from the focus, is renamed silently.
void AccessibilityTest::aRollRenamesTheFocusedRowBeforeItTellsTheDice()
{
    TestWindow t;
    Show(t);
    QVERIFY(OnChanceAfterARoll(t));
    Told told(true);
    t.scriptRoll({6, 6, 6, 6, 5});
    Key(t, Qt::Key_R);
    QCOMPARE(FocusName(), QString("chkScore_12"));
    QCOMPARE(Name(t.w("chkScore_12")), QString("Chance, would score 29"));
    QCOMPARE(told.take(), (AnnouncesOnFocus ? QStringList{"name: Chance, would score 29", "Dice: 6, 6, 6, 6, 5"}
                                            : QStringList{"Dice: 6, 6, 6, 6, 5"}));
}

// A game that ends on a turn which earned the upper bonus, and the player
// plays again: the new game's first turn says only its own totals.
void AccessibilityTest::aNewGameCarriesNoNewsOfTheLastOne()
{
    TestWindow t;
    Show(t);
    t.fake.dialogs.defaultYesNo = AnswerYes;
    // The lower section first, then the upper; the last, Sixes, earns the bonus.
    const struct {
        std::array<int, 5> dice;
        int row;
    } turns[] = {
        {{1, 2, 3, 4, 6}, 6},  {{1, 2, 3, 4, 6}, 7},  {{1, 2, 3, 4, 6}, 8}, {{1, 2, 3, 4, 6}, 9}, {{1, 2, 3, 4, 6}, 10},
        {{1, 2, 3, 4, 6}, 11}, {{1, 2, 3, 4, 6}, 12}, {{1, 1, 1, 1, 2}, 0}, {{2, 2, 2, 2, 1}, 1}, {{3, 3, 3, 3, 1}, 2},
        {{4, 4, 4, 4, 1}, 3},  {{5, 5, 5, 5, 1}, 4},  {{6, 6, 6, 6, 1}, 5},
    };
    Told told;
    for (const auto& turn : turns) {
        t.scriptRoll(turn.dice);
        Key(t, Qt::Key_R);
        QTest::mouseClick(t.w("chkScore_" + QString::number(turn.row)), Qt::LeftButton);
        told.take();
        Key(t, Qt::Key_S);
    }
    QCOMPARE(t.form.StateOf(Row::Sixes), RowState::Open); // a new game began
    QCOMPARE(told.take(), QStringList{"Upper 0, Lower 0, Grand Total 0"});
    // Its first turn ends on news of its own only.
    t.scriptRoll({1, 1, 2, 2, 3});
    Key(t, Qt::Key_R);
    QTest::mouseClick(t.w("chkScore_0"), Qt::LeftButton);
    told.take();
    Key(t, Qt::Key_S);
    QCOMPARE(told.take(), QStringList{"Upper 2, Lower 0, Grand Total 2"});
}

// The first focus says how to play by keyboard, until the focus leaves it.
void AccessibilityTest::theStartSaysTheKeys()
{
    TestWindow t;
    Show(t);
    QCOMPARE(FocusName(), QString("picDice_5"));
    QCOMPARE(Description(t.w("picDice_5")),
             QString("blank. Keys: R rolls, 1 to 5 hold a die, Home and End go to the first and last open row of the "
                     "score sheet, the arrow keys move over it, Space chooses, S sets the score"));
    QCOMPARE(Description(t.w("picDice_4")), QString("blank"));
    Key(t, Qt::Key_Tab);
    Key(t, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(FocusName(), QString("picDice_5"));
    QCOMPARE(Description(t.w("picDice_5")), QString("blank"));
}

// A whole sheet scored with the bonus still open: the bonus turns, and what
// the bonus says with and without a five of a kind.
void AccessibilityTest::bonusTurnsAreExplained()
{
    TestWindow t;
    Show(t);
    const struct {
        std::array<int, 5> dice;
        int row;
    } turns[] = {
        {{3, 3, 3, 3, 3}, 11}, {{1, 1, 1, 2, 2}, 0}, {{2, 2, 2, 1, 1}, 1}, {{3, 3, 3, 1, 1}, 2},
        {{4, 4, 4, 1, 1}, 3},  {{5, 5, 5, 1, 1}, 4}, {{6, 6, 6, 1, 1}, 5}, {{6, 6, 6, 5, 1}, 6},
        {{6, 6, 6, 6, 1}, 7},  {{2, 2, 3, 3, 3}, 8}, {{1, 2, 3, 4, 6}, 9}, {{2, 3, 4, 5, 6}, 10},
    };
    for (const auto& turn : turns)
        Turn(t, turn.dice, turn.row);
    // With rows still open, an empty bonus fills none of them.
    t.scriptRoll({1, 1, 2, 2, 5});
    Key(t, Qt::Key_R);
    QCOMPARE(Description(t.w("chkBonusPentaro")),
             QString("no five of a kind: adds nothing, and Set Score then uses the bonus up and fills no row"));
    QTest::mouseClick(t.w("chkScore_12"), Qt::LeftButton);
    Told told;
    told.take();
    Key(t, Qt::Key_S);
    QCOMPARE(told.take(),
             QStringList{"Upper 98, Lower 205, Grand Total 303. Bonus turn: every row is scored, only Bonus Pentaro "
                         "is left. A five of a kind scores there again; Set Score without one ends the game"});

    // Five of a kind on the third roll: the focus lands on the bonus, which says what it adds.
    for (std::array<int, 5> dice : {std::array{1, 2, 3, 4, 6}, {2, 2, 3, 4, 5}, {5, 5, 5, 5, 5}}) {
        t.scriptRoll(dice);
        Key(t, Qt::Key_R);
    }
    QCOMPARE(FocusName(), QString("chkBonusPentaro"));
    QCOMPARE(Description(t.w("chkBonusPentaro")), QString("adds 100: Pentaro 150"));
    Key(t, Qt::Key_Space);
    QTRY_COMPARE(Description(t.w("chkBonusPentaro")), QString("tentative, adds 100: Pentaro 150"));
    told.take();
    Key(t, Qt::Key_S);
    QCOMPARE(told.take(),
             QStringList{"Upper 98, Lower 305, Grand Total 403. Bonus turn: every row is scored, only Bonus Pentaro "
                         "is left. A five of a kind scores there again; Set Score without one ends the game"});

    // No five of a kind: it adds nothing and ends the game.
    t.scriptRoll({1, 2, 2, 4, 6});
    Key(t, Qt::Key_R);
    QCOMPARE(Description(t.w("chkBonusPentaro")),
             QString("no five of a kind: adds nothing, and Set Score then uses the bonus up and ends the game"));
    Key(t, Qt::Key_Home); // only the bonus is open
    QCOMPARE(FocusName(), QString("chkBonusPentaro"));
    Key(t, Qt::Key_Space);
    QTRY_COMPARE(Description(t.w("chkBonusPentaro")),
                 QString("tentative, adds nothing: Set Score uses the bonus up and ends the game"));
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
