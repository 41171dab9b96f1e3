// The player's presses reach the model, and only while the dice are still.
#include "Announcer.h"
#include "TestWindow.h"

#include <QAccessible>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

namespace {

QPushButton* Button(TestWindow& t, const QString& name) { return t.w<QPushButton>(name); }
// Red marks a score that is chosen but not yet set; setting it takes the red away.
bool IsRed(QLabel* cell) { return cell->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }

// Every property the view copies, so a test can say "nothing else changed".
QStringList Snapshot(TestWindow& t)
{
    // One string per widget, with the flags as 1 or 0 in the order enabled, checked, visible:
    // "chkHold_3 Hold 1 0 1" is a hold toggle that can be pressed, is not pressed and is on show.
    // Windows built alike list their widgets in the same order, so two snapshots can be compared
    // directly.
    QStringList s;
    for (QPushButton* b : t.window.client()->findChildren<QPushButton*>())
        s << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(b->objectName(), b->text())
                 .arg(b->isEnabled())
                 .arg(b->isChecked())
                 .arg(b->isVisibleTo(&t.window));
    for (QLabel* l : t.window.client()->findChildren<QLabel*>())
        s << l->objectName() + " " + l->text() + " " + l->palette().color(QPalette::WindowText).name();
    return s;
}

// Leaves a click in the event queue instead of delivering it at once as QTest::mouseClick does, so
// it arrives when an event loop next runs. The queue owns posted events and deletes them, which is
// why they are made with new. The release carries NoButton as its state because no button is down
// any more.
void PostClick(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace

class InputTest : public QObject {
    Q_OBJECT
private slots:
    void clicksRunTheirHandlers();
    void holdToggleOnlyMovesItself();
    void assistiveToggleActsLikeAClick();
    void f2AsksForANewGameWhateverHasTheFocus_data();
    void f2AsksForANewGameWhateverHasTheFocus();
    void inputDuringARollIsDroppedNotReplayed();
    void enterKeepsItsMeaningElsewhere();
    void aTurnPlaysByKeyboardAlone_data();
    void aTurnPlaysByKeyboardAlone();
    void aHeldKeySentAsPressesActsOnce_data();
    void aHeldKeySentAsPressesActsOnce();
    void aKeyLetGoElsewhereIsUp();
};

void InputTest::clicksRunTheirHandlers()
{
    TestWindow t;
    t.scriptRoll({3, 3, 3, 5, 6});
    QTest::mouseClick(Button(t, "cmdRoll"), Qt::LeftButton);
    QCOMPARE(Button(t, "cmdRoll")->text(), QString("Roll [2]"));
    QVERIFY(Button(t, "chkScore_2")->isEnabled());
    QCOMPARE(Announcer::Says(t.w("picDice_4")), QString("shows 5"));

    QTest::mouseClick(Button(t, "chkScore_2"), Qt::LeftButton); // 3's
    auto* cell = t.w<QLabel>("lblScore_2");
    QCOMPARE(cell->text(), QString("9"));
    QVERIFY(IsRed(cell));
    QVERIFY(Button(t, "chkScore_2")->isChecked());
    QVERIFY(Button(t, "cmdSetScore")->isEnabled());

    QTest::mouseClick(Button(t, "cmdSetScore"), Qt::LeftButton);
    QCOMPARE(cell->text(), QString("9"));
    QVERIFY(!IsRed(cell));
    QVERIFY(Button(t, "chkScore_2")->isChecked() && !Button(t, "chkScore_2")->isEnabled());
    QCOMPARE(t.w<QLabel>("lblTotalScore")->text(), QString("9"));
    QCOMPARE(Button(t, "cmdRoll")->text(), QString("Roll [3]"));
}

void InputTest::holdToggleOnlyMovesItself()
{
    TestWindow t;
    t.scriptRoll({1, 2, 3, 4, 5});
    QTest::mouseClick(Button(t, "cmdRoll"), Qt::LeftButton);
    // Taken after the roll, so that what the roll itself changed is already in it.
    QStringList before = Snapshot(t);
    QTest::mouseClick(Button(t, "chkHold_3"), Qt::LeftButton);
    QCOMPARE(t.form.chkHold(3).Value(), 1);
    // The expected state is the old one with a single flag flipped. The entry has to be found
    // exactly as spelled, so hold 3 must have been enabled, unchecked and visible.
    before.replace(before.indexOf("chkHold_3 Hold 1 0 1"), "chkHold_3 Hold 1 1 1");
    QCOMPARE(Snapshot(t), before);
}

// An assistive tool's Toggle action calls toggle(), which emits only toggled.
void InputTest::assistiveToggleActsLikeAClick()
{
    // Whether the tool offers Toggle; if so, it uses it.
    auto toggleAction = [](QWidget* w) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // A missing interface or action gives false, so the caller's QVERIFY fails instead of
        // passing without a toggle.
        if (!a || !a->actionInterface() ||
            !a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()))
            return false;
        a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        return true;
    };
    TestWindow clicked, toggled;
    // Both windows go through the same steps with the same dice, so that the way of pressing is
    // the one difference left when they are compared.
    for (TestWindow* t : {&clicked, &toggled}) {
        // A row the model holds shut does not move, and its widget is put back.
        Button(*t, "chkScore_12")->toggle();
        // The row is still shut before the first roll, but toggle() flips a disabled button too,
        // so the view has to undo it.
        QCOMPARE(t->form.chkScore(12).Value(), 0);
        QVERIFY(!Button(*t, "chkScore_12")->isChecked());
        t->scriptRoll({2, 2, 2, 2, 4});
        QTest::mouseClick(Button(*t, "cmdRoll"), Qt::LeftButton);
    }
    QTest::mouseClick(Button(clicked, "chkScore_6"), Qt::LeftButton);
    QTest::mouseClick(Button(clicked, "chkHold_1"), Qt::LeftButton);
    QVERIFY(toggleAction(Button(toggled, "chkScore_6")));
    QVERIFY(toggleAction(Button(toggled, "chkHold_1")));
    // The four 2's and the 4 add up to 12 in the three of a kind row.
    QCOMPARE(toggled.w<QLabel>("lblScore_6")->text(), QString("12"));
    QCOMPARE(toggled.form.chkHold(1).Value(), 1);
    QCOMPARE(Snapshot(toggled), Snapshot(clicked));
}

void InputTest::f2AsksForANewGameWhateverHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("yes");
    QTest::newRow("die box, No") << "picDice_5" << false;
    QTest::newRow("Roll, Yes") << "cmdRoll" << true;
    QTest::newRow("score toggle, No") << "chkScore_8" << false;
    QTest::newRow("high score box, Yes") << "txtHighScore" << true;
}

void InputTest::f2AsksForANewGameWhateverHasTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(bool, yes);
    // With real dialogs F2 brings up an actual message box, which the timer below has to answer.
    TestWindow t(RealSeams{.dialogs = true});
    t.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    t.scriptRoll({6, 6, 1, 2, 3});
    QTest::mouseClick(Button(t, "cmdRoll"), Qt::LeftButton);
    t.w(focus)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), t.w(focus));

    QString text, title;
    QStringList buttons;
    bool question = false;
    QTimer answer;
    // Answer the box once it is up; checks wait until it is closed.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so that no later tick answers again; the stopped timer also
        // tells the test that the box was answered.
        answer.stop();
        text = box->text();
        title = box->windowTitle();
        question = box->icon() == QMessageBox::Question;
        // The mnemonic '&' is taken out, so the labels compare as plain words.
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove('&');
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    answer.start(10);
    t.fake.random.script = {SheetDraw1, SheetDraw2};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTRY_VERIFY(!answer.isActive());

    QCOMPARE(text, QString("Are you sure you want to start another game?"));
    QCOMPARE(title, QString("Pentaro"));
    QVERIFY(question);
    // Sorted, so the order in which the box lists its buttons does not matter.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"No", "Yes"}));
    // Yes starts afresh; No leaves the running game as it was.
    QCOMPARE(Button(t, "cmdRoll")->text(), QString(yes ? "Roll [3]" : "Roll [2]"));
    // Rows are open after a roll and shut at the start of a game, so an open row means the old
    // game goes on.
    QCOMPARE(Button(t, "chkScore_0")->isEnabled(), !yes);
}

void InputTest::inputDuringARollIsDroppedNotReplayed()
{
    TestWindow t(RealSeams{.clock = true}); // the input arrives inside the real frame waits
    t.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    t.scriptRoll({1, 2, 3, 4, 5});

    bool rolling = false, rowsOpen = false;
    QWidget *focusBefore = nullptr, *focusDuringRoll = nullptr;
    // Fires while the click on Roll further down is still being handled, because the roll's waits
    // run the event loop. What it sees is stored and checked afterwards: a failing QVERIFY in here
    // would leave just the lambda, not the test.
    QTimer::singleShot(150, this, [&] {
        rolling = t.form.Rolling();
        // A shut row would ignore a click anyway, so the presses below prove something only if the
        // rows are open by now.
        rowsOpen = Button(t, "chkScore_0")->isEnabled(); // the model opens the rows as the roll starts
        // Straight to the widgets, as synthetic input is sent...
        QTest::mouseClick(Button(t, "chkScore_0"), Qt::LeftButton);
        // Posted clicks may wait in the queue until the dice have stopped, which would show up as
        // a replayed press.
        PostClick(Button(t, "chkScore_6"));
        PostClick(Button(t, "cmdRoll"));
        QTest::keyClick(Button(t, "chkScore_1"), Qt::Key_Space);
        Button(t, "chkScore_2")->toggle(); // as an assistive tool would
        // ...and through the window, as the player's input comes.
        focusBefore = QApplication::focusWidget();
        for (const char* name : {"chkScore_3", "cmdRoll"}) {
            QWidget* w = t.w(name);
            // The window gets the point in its own coordinates and has to find the widget under
            // it, as with a real mouse.
            QTest::mouseClick(t.window.windowHandle(), Qt::LeftButton, {}, w->mapTo(&t.window, w->rect().center()));
        }
        QTest::keyClick(t.window.windowHandle(), Qt::Key_Tab);
        QTest::keyClick(t.window.windowHandle(), Qt::Key_F2);
        focusDuringRoll = QApplication::focusWidget();
    });
    // Returns once the roll is over; the timer above has fired by then.
    QTest::mouseClick(Button(t, "cmdRoll"), Qt::LeftButton);
    QVERIFY(rolling && rowsOpen);
    // The events themselves never arrived: neither a click nor Tab moved the focus.
    QCOMPARE(focusDuringRoll, focusBefore);

    auto nothingHappened = [&] {
        // The number is 2 after one roll; a press on Roll that got through would have made it 3.
        QCOMPARE(t.form.RollNumber, std::int16_t(2));
        QCOMPARE(Button(t, "cmdRoll")->text(), QString("Roll [2]"));
        for (int i = 0; i <= 12; ++i) {
            QCOMPARE(t.form.chkScore(i).Value(), 0);
            QVERIFY(!Button(t, QStringLiteral("chkScore_%1").arg(i))->isChecked());
            QVERIFY(!IsRed(t.w<QLabel>(QStringLiteral("lblScore_%1").arg(i))));
        }
        QVERIFY(!t.form.cmdSetScore.Enabled);
        // An F2 that got through would have left its question in the fake's list.
        QVERIFY(t.fake.dialogs.boxes.empty());
    };
    nothingHappened();
    QTest::qWait(100); // nothing was queued behind the roll either
    nothingHappened();

    // And afterwards input works again.
    QTest::mouseClick(Button(t, "chkScore_0"), Qt::LeftButton);
    QCOMPARE(t.form.chkScore(0).Value(), 1);
}

namespace {
// Presses Tab until the named element has the focus; false if the Tab round
// never reaches it.
bool TabTo(TestWindow& t, const QString& name)
{
    // The limit ends the search for an element that cannot take the focus. Forty presses are more
    // than a full round, which has 26 stops after a roll with nothing chosen.
    for (int i = 0; i < 40; ++i) {
        // Looked at before pressing, so an element that already has the focus costs no Tab.
        if (QApplication::focusWidget() == t.w(name))
            return true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return false;
}
} // namespace

// Return presses once when held, is nothing to a toggle, and in the boxes
// does what it does there: the question's default answer, the name taken.
void InputTest::enterKeepsItsMeaningElsewhere()
{
    TestWindow t(RealSeams{.dialogs = true});
    t.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    t.scriptRoll({2, 3, 4, 5, 6});
    Button(t, "cmdRoll")->setFocus();
    QTest::keyClick(Button(t, "cmdRoll"), Qt::Key_Return);
    QCOMPARE(t.form.RollsMade(), 1u);

    // As the X server sends a held key: presses marked as repeats, one release.
    for (int r = 0; r < 3; ++r)
        t.scriptRoll({1, 1, 1, 1, 1}); // rolls that must not come
    QTRY_COMPARE(QApplication::focusWidget(), t.w("cmdRoll"));
    for (int press = 0; press < 4; ++press) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", press > 0);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    QCOMPARE(t.form.RollsMade(), 2u);

    // Neither key toggles a row or a hold: each pressed once on its own and
    // looked at, since two toggles would cancel out.
    QTest::mouseClick(Button(t, "chkScore_12"), Qt::LeftButton); // a row tried
    const struct {
        Qt::Key key;
        Qt::KeyboardModifier modifier;
        const char* name;
    } enterKeys[] = {{Qt::Key_Return, Qt::NoModifier, "Return"}, {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"}};
    for (const char* toggle : {"chkScore_12", "chkScore_3", "chkHold_1"})
        for (const auto& enter : enterKeys) {
            t.w(toggle)->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), t.w(toggle));
            const QStringList before = Snapshot(t);
            QTest::keyClick(QApplication::focusWidget(), enter.key, enter.modifier);
            QVERIFY2(Snapshot(t) == before, qPrintable(QStringLiteral("%1 moved by %2").arg(toggle, enter.name)));
        }

    // The question over the window, asked from Roll: Return answers Yes.
    Button(t, "cmdRoll")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), t.w("cmdRoll"));
    bool asked = false;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        answer.stop();
        asked = qobject_cast<QMessageBox*>(box) != nullptr;
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    answer.start(10);
    t.fake.random.script = {SheetDraw1, SheetDraw2};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTRY_VERIFY(!answer.isActive());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(asked);
    QCOMPARE(t.form.RollsMade(), 2u);
    QCOMPARE(Button(t, "cmdRoll")->text(), QString("Roll [3]")); // a new game
    QVERIFY(!Button(t, "chkScore_12")->isChecked());

    // The name box over the window: typed keys are the name's, Return takes it.
    answer.disconnect();
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        answer.stop();
        QTest::keyClick(box->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        for (char c : std::string("Rose 12"))
            QTest::keyClick(box->windowHandle(), c);
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    answer.start(10);
    const std::string name = t.dialogs.InputBox("NEW HIGH SCORE! Input Name:", "HIGH SCORE", "Bob");
    QCOMPARE(QString::fromStdString(name), QString("Rose 12"));
    QCOMPARE(t.form.RollsMade(), 2u);
    QCOMPARE(t.form.chkHold(1).Value(), 0);
}

// Roll and Set Score answer Space, Return and the keypad's Enter alike, once
// the focus is on them; the toggles take Space.
void InputTest::aTurnPlaysByKeyboardAlone_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << 0;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void InputTest::aTurnPlaysByKeyboardAlone()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto press = [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };
    TestWindow t;
    t.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    QTRY_COMPARE(QApplication::focusWidget(), t.w("picDice_5"));

    t.scriptRoll({1, 1, 1, 1, 1});
    press(); // on the first die box: no roll yet
    QCOMPARE(t.form.RollNumber, 1);
    QVERIFY(TabTo(t, "cmdRoll"));
    press();
    QCOMPARE(t.form.RollNumber, 2);
    // Roll had the focus taken while the dice moved; it has it back.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), t.w("cmdRoll"), 5000);
    t.scriptRoll({4, 4, 2, 4, 1});
    press();
    QCOMPARE(t.form.RollNumber, 3);

    QVERIFY(TabTo(t, "chkHold_3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(t.form.chkHold(3).Value(), 1);

    QVERIFY(TabTo(t, "chkScore_3")); // 4's
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(t.w<QLabel>("lblScore_3")->text(), QString("12"));

    QVERIFY(TabTo(t, "cmdSetScore"));
    press();
    QCOMPARE(t.w<QLabel>("lblTotalScore")->text(), QString("12"));
    QCOMPARE(Button(t, "cmdRoll")->text(), QString("Roll [3]"));
}

// A held key as the X server sends it with detectable repeat, and as a
// busy machine leaves it to the window: presses unmarked, one release.
void InputTest::aHeldKeySentAsPressesActsOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("onRoll"); // pressed with the focus on Roll
    QTest::newRow("R") << int(Qt::Key_R) << 0 << false;
    QTest::newRow("Space on Roll") << int(Qt::Key_Space) << 0 << true;
    QTest::newRow("Return on Roll") << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("keypad Enter on Roll") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("3") << int(Qt::Key_3) << 0 << false;
}

void InputTest::aHeldKeySentAsPressesActsOnce()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, onRoll);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    TestWindow t;
    t.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    for (int r = 0; r < 3; ++r)
        t.scriptRoll({2, 3, 4, 5, 6});
    const bool hold = key == Qt::Key_3;
    if (hold)
        QTest::mouseClick(Button(t, "cmdRoll"), Qt::LeftButton);
    int toggles = 0;
    connect(Button(t, "chkHold_3"), &QPushButton::toggled, this, [&] { ++toggles; });
    const auto acts = [&] { return hold ? toggles : int(t.form.RollsMade()); };
    const auto ready = [&] {
        if (onRoll)
            Button(t, "cmdRoll")->setFocus();
    };
    ready();
    QWindow* window = t.window.windowHandle();
    for (int press = 0; press < 4; ++press)
        QTest::keyPress(window, Qt::Key(key), mods);
    QTest::keyRelease(window, Qt::Key(key), mods);
    QTest::qWait(400); // the focus lands again after a roll
    QCOMPARE(acts(), 1);

    ready();
    QTest::keyClick(window, Qt::Key(key), mods);
    QCOMPARE(acts(), 2);
}

// A key let go where the game window does not see it, in another window of
// the game or during a roll, is up: its next press acts.
void InputTest::aKeyLetGoElsewhereIsUp()
{
    TestWindow t;
    QWidget other; // a message box, say, that opened over the window
    other.show();
    t.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    for (int r = 0; r < 3; ++r)
        t.scriptRoll({2, 3, 4, 5, 6});
    QWindow* window = t.window.windowHandle();
    QTest::keyPress(window, Qt::Key_R);
    QTest::keyRelease(other.windowHandle(), Qt::Key_R);
    QCOMPARE(t.form.RollsMade(), 1u);

    // Let go while the dice move, when the window drops every key.
    bool released = false;
    t.virtualClock.duringWait = [&] {
        if (!released && t.form.Rolling()) {
            QTest::keyRelease(window, Qt::Key_R);
            released = true;
        }
    };
    QTest::keyPress(window, Qt::Key_R);
    QCOMPARE(t.form.RollsMade(), 2u);
    QVERIFY(released);
    t.virtualClock.duringWait = nullptr;
    QTest::keyClick(window, Qt::Key_R);
    QCOMPARE(t.form.RollsMade(), 3u);
}

QTEST_MAIN(InputTest)
#include "InputTest.moc"
