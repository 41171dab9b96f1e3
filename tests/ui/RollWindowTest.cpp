// What the window lets the player do while the dice move, seen at every frame
// wait of the roll: Roll and the hold toggles are shut, and a menu command is
// dropped.
#include "ShutButton.h"
#include "WindowSetUp.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

namespace {

// A button shut under the focus stays enabled to Qt, so that the focus stays.
bool ShutOnScreen(QWidget* w)
{
    auto* b = dynamic_cast<ShutButton*>(w);
    return !w->isEnabled() || (b && b->isShut());
}

// Whether Roll and all five hold toggles are shut, in the model and in the widgets.
struct Shut {
    bool model = true, widgets = true;
};

Shut RollAndHolds(TestWindow& t)
{
    Shut s;
    s.model = !t.form.cmdRoll.Enabled;
    s.widgets = ShutOnScreen(t.w("cmdRoll"));
    for (int k = 1; k <= 5; ++k) {
        s.model = s.model && !t.form.chkHold(k).Enabled;
        s.widgets = s.widgets && ShutOnScreen(t.w(QStringLiteral("chkHold_%1").arg(k)));
    }
    return s;
}

} // namespace

class RollWindowTest : public QObject {
    Q_OBJECT
private slots:
    void rollAndHoldsAreShutWhileTheDiceMove();
    void aMenuCommandDuringARollIsDropped();
    void aShutButtonLooksDisabledAndKeepsTheFocus();
};

void RollWindowTest::rollAndHoldsAreShutWhileTheDiceMove()
{
    TestWindow t;
    QVERIFY(ShowActive(t));
    int waits = 0, shutInModel = 0, shutOnScreen = 0, heldSeen = 0;
    t.virtualClock.duringWait = [&] {
        ++waits;
        const Shut s = RollAndHolds(t);
        shutInModel += s.model;
        shutOnScreen += s.widgets;
        heldSeen += t.form.chkHold(2).Value() == 1 && t.w<QPushButton>("chkHold_2")->isChecked();
    };
    // The caption after each roll, and whether Roll and the holds open again.
    struct Step {
        const char* caption;
        bool openAfter;
    };
    const Step steps[] = {{"Roll [2]", true}, {"Roll [1]", true}, {"Score", false}};
    for (int roll = 1; roll <= 3; ++roll) {
        const Step& step = steps[roll - 1];
        waits = shutInModel = shutOnScreen = heldSeen = 0;
        Roll(t, {1, 2, 3, 4, 5});
        QCOMPARE(t.form.RollNumber, std::int16_t(roll + 1));
        QCOMPARE(waits, 10);
        QCOMPARE(shutInModel, 10);
        QCOMPARE(shutOnScreen, 10);
        // Die 2, held after the first roll, stays held while its toggle is shut.
        QCOMPARE(heldSeen, roll == 1 ? 0 : 10);
        QCOMPARE(t.w<QPushButton>("cmdRoll")->text(), QString(step.caption));
        const Shut after = RollAndHolds(t);
        QCOMPARE(after.model, !step.openAfter);
        QCOMPARE(after.widgets, !step.openAfter);
        if (roll == 1) {
            QTest::mouseClick(t.w("chkHold_2"), Qt::LeftButton);
            QCOMPARE(t.form.chkHold(2).Value(), 1);
        }
    }
    QCOMPARE(t.window.focusWidget(), t.w("chkScore_0")); // Roll shut for good: the first open row
    // The third roll puts every hold up once the dice stop.
    QCOMPARE(t.form.chkHold(2).Value(), 0);
    QVERIFY(!t.w<QPushButton>("chkHold_2")->isChecked());
}

void RollWindowTest::aMenuCommandDuringARollIsDropped()
{
    TestWindow t;
    auto* newGame = t.window.findChild<QAction*>("mnuNew");
    auto* exitGame = t.window.findChild<QAction*>("mnuExit");
    QVERIFY(newGame && exitGame);
    t.fake.dialogs.answers = {AnswerYes, AnswerYes};
    bool triggered = false;
    t.virtualClock.duringWait = [&] {
        if (t.virtualClock.waits != 5)
            return;
        // Not input events: the actions themselves, as a menu or a shortcut fires them.
        newGame->trigger();
        exitGame->trigger();
        triggered = true;
    };
    Roll(t, {6, 5, 4, 3, 2});
    QVERIFY(triggered);
    QVERIFY(t.fake.dialogs.boxes.empty()); // New Game never asked
    QVERIFY(!t.fake.programEnd.ended);
    QVERIFY(t.fake.random.script.empty()); // no sheet colour was drawn for a new game
    QCOMPARE(t.form.RollNumber, std::int16_t(2));
    QCOMPARE(t.w<QPushButton>("cmdRoll")->text(), QString("Roll [2]"));
    QVERIFY(t.w("chkScore_0")->isEnabled());

    // Once the dice stop, the same command runs.
    t.virtualClock.duringWait = nullptr;
    t.fake.random.script = {SheetDraw1, SheetDraw2};
    newGame->trigger();
    QCOMPARE(t.fake.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(t.w<QPushButton>("cmdRoll")->text(), QString("Roll [3]"));
    QVERIFY(!t.w("chkScore_0")->isEnabled());
}

// Shut under the focus, a button looks exactly as a disabled one, focus
// frame and all, and the focus stays on it.
void RollWindowTest::aShutButtonLooksDisabledAndKeepsTheFocus()
{
    QWidget window;
    auto* shut = new ShutButton("Roll [2]", &window);
    auto* disabled = new ShutButton("Roll [2]", &window);
    for (QPushButton* b : {shut, disabled})
        b->setGeometry(0, 0, 90, 30);
    disabled->move(0, 40);
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    shut->setFocus();
    const QImage focused = shut->grab().toImage();
    shut->setShut(true);
    disabled->setEnabled(false);
    QCOMPARE(QApplication::focusWidget(), shut);
    QCOMPARE(shut->grab().toImage(), disabled->grab().toImage());
    shut->setShut(false);
    QCOMPARE(shut->grab().toImage(), focused);
}

QTEST_MAIN(RollWindowTest)
#include "RollWindowTest.moc"
