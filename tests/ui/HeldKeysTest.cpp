// A key held down on the real X server acts once, and once let go, a fresh
// press acts again: pressed and released through XTest with xdotool, as the
// player's keyboard does, and repeated by the server itself. Run it on a
// busy machine too (stress-ng): that is where the server's repeats used to
// slip past as fresh presses.
#include "TestWindow.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#define explicit explicit_ // a member of that name in the XKB header is a C++ keyword
#include <xcb/xkb.h>
#undef explicit

namespace {

enum Press { Roll, SetScore, Hold, Try }; // Try: a row of the sheet, tried and withdrawn

// What xdotool said when it failed; empty when it did what it was told.
QString Xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForFinished(10000))
        return "xdotool " + arguments.join(' ') + ": " + xdotool.errorString();
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)
        return "xdotool " + arguments.join(' ') + ": " + QString::fromLocal8Bit(xdotool.readAllStandardError());
    return {};
}

// The key events of one key as the platform hands them to the game's
// windows, before anything of the game sees them. The key by its place: with
// Shift down, the release of 1 is "!".
class RawKeys : public QObject {
public:
    explicit RawKeys(int key) : key_(key) { qApp->installEventFilter(this); }
    int presses = 0, releases = 0;
    bool up = false; // the last of them was a release

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (!watched->isWindowType() || !event->spontaneous() ||
            (type != QEvent::KeyPress && type != QEvent::KeyRelease))
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (!place_ && key.key() == key_ && type == QEvent::KeyPress)
            place_ = key.nativeScanCode();
        if (place_ && key.nativeScanCode() == place_) {
            ++(type == QEvent::KeyPress ? presses : releases);
            up = type == QEvent::KeyRelease;
        }
        return false;
    }

private:
    int key_;
    quint32 place_ = 0;
};

// A window of another program: a connection of its own to the X server.
class OtherProgram {
public:
    OtherProgram() : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c_, window_);
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); // mapped once answered
    }
    ~OtherProgram() { xcb_disconnect(c_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    QString window() const { return window_ ? QString::number(window_) : QString(); }

private:
    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
};

// Hands the keyboard to a window, as a window manager does when it opens.
QString Focus(WId window) { return Xdotool({"windowfocus", "--sync", QString::number(window)}); }

} // namespace

class HeldKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void aHeldKeyActsOnce_data();
    void aHeldKeyActsOnce();
    void aKeyActsOncePerPress_data();
    void aKeyActsOncePerPress();
    void returnHeldOnGameOverAnswersOneBox();
};

// The server must repeat a held key, or the test would pass on a key that
// was never repeated.
void HeldKeysTest::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QFAIL("a held key is repeated by the X server: run on one (scripts/with-test-env, QT_QPA_PLATFORM=xcb)");
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const auto free = [](void* reply) { std::free(reply); };
    std::unique_ptr<xcb_xkb_get_controls_reply_t, decltype(free)> controls(
        xcb_xkb_get_controls_reply(c, xcb_xkb_get_controls(c, XCB_XKB_ID_USE_CORE_KBD), nullptr), free);
    QVERIFY2(controls, "the X server did not tell its keyboard controls (XKB)");
    QVERIFY2(controls->enabledControls & XCB_XKB_BOOL_CTRL_REPEAT_KEYS, "the X server does not repeat held keys");
    qInfo("the X server repeats a held key after %d ms, every %d ms", controls->repeatDelay, controls->repeatInterval);
}

// A test that failed halfway leaves no key down for the next.
void HeldKeysTest::cleanup() { Xdotool({"keyup", "1", "Shift_L", "Return"}); }

void HeldKeysTest::aHeldKeyActsOnce_data()
{
    QTest::addColumn<QString>("keysym"); // xdotool's name for it
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("onRoll"); // pressed with the focus on Roll
    QTest::newRow("R") << "r" << int(Qt::Key_R) << int(Roll) << false;
    QTest::newRow("Space on Roll") << "space" << int(Qt::Key_Space) << int(Roll) << true;
    QTest::newRow("Return on Roll") << "Return" << int(Qt::Key_Return) << int(Roll) << true;
    QTest::newRow("keypad Enter on Roll") << "KP_Enter" << int(Qt::Key_Enter) << int(Roll) << true;
    QTest::newRow("S") << "s" << int(Qt::Key_S) << int(SetScore) << false;
    QTest::newRow("Space on a row") << "space" << int(Qt::Key_Space) << int(Try) << false;
    for (int k = FirstDie; k <= LastDie; ++k)
        QTest::newRow(qPrintable(QString::number(k))) << QString::number(k) << int(Qt::Key_0 + k) << int(Hold) << false;
}

void HeldKeysTest::aHeldKeyActsOnce()
{
    QFETCH(QString, keysym);
    QFETCH(int, key);
    QFETCH(int, press);
    QFETCH(bool, onRoll);
    TestWindow t{RealSeams{.clock = true}}; // the dice move in real time, as repeats come in
    for (int r = 0; r < 6; ++r)
        t.scriptRoll({2, 3, 4, 5, 6}); // more than the turns could ever use
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    const QString focused = Focus(t.window.winId());
    QVERIFY2(focused.isEmpty(), qPrintable(focused));
    QVERIFY(QTest::qWaitForWindowActive(&t.window));

    auto* toggle = press == Hold  ? t.w<QPushButton>(QString("chkHold_%1").arg(key - Qt::Key_0))
                   : press == Try ? t.w<QPushButton>(QString("chkScore_%1").arg(Row::Chance))
                                  : nullptr;
    int toggles = 0;
    if (toggle)
        connect(toggle, &QPushButton::toggled, this, [&] { ++toggles; });
    // What the key has done so far.
    const auto acts = [&] {
        return press == Roll ? int(t.form.RollsMade()) : press == SetScore ? int(t.form.TurnsEnded()) : toggles;
    };
    // Each time the key can act: Set Score wants a tried row, a hold or a
    // row a roll; the row is withdrawn where it was tried.
    const auto ready = [&](bool again) {
        if (press == Hold || press == SetScore || (press == Try && !again))
            QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
        if (press == SetScore)
            QTest::mouseClick(t.w(QString("chkScore_%1").arg(again ? Row::ThreeOfAKind : Row::Chance)), Qt::LeftButton);
        if (onRoll)
            t.w("cmdRoll")->setFocus();
        if (press == Try)
            toggle->setFocus();
    };
    ready(false);

    RawKeys raw(key);
    QString failed = Xdotool({"keydown", keysym});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTest::qWait(1500);
    failed = Xdotool({"keyup", keysym});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTRY_VERIFY(raw.up);
    QTest::qWait(500); // what the key set going settles: a roll's focus, the last of its events
    qInfo("held for 1.5 s: %d presses and %d release(s) reached the window", raw.presses, raw.releases);
    QVERIFY2(raw.presses >= 2, "the X server did not repeat the held key: nothing here was held");
    QCOMPARE(acts(), 1);
    if (toggle)
        QCOMPARE(toggle->isChecked(), true);

    // Let go, the key acts again at its next press.
    ready(true);
    failed = Xdotool({"key", keysym});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTRY_COMPARE(acts(), 2);
    if (toggle)
        QCOMPARE(toggle->isChecked(), false);
}

// The first die's hold, pressed with 1 and let go in ways a desktop allows:
// elsewhere, with a Shift, away and back with the key still down. Each row is
// what follows the press of 1: xdotool commands (GAME and OTHER name the two
// windows) and waits, "inactive" until the game has noticed that the keyboard
// went elsewhere, "repeats" until the held key repeats in the game again,
// "released" until its release has reached the game. The hold toggles once;
// one more press of 1 then toggles it a second time, and no more.
void HeldKeysTest::aKeyActsOncePerPress_data()
{
    QTest::addColumn<QStringList>("script"); // one step a string
    QTest::newRow("let go elsewhere, back at once")
        << QStringList{"windowfocus --sync OTHER keyup 1 windowfocus --sync GAME"};
    QTest::newRow("let go elsewhere, back later")
        << QStringList{"windowfocus --sync OTHER", "inactive", "keyup 1", "windowfocus --sync GAME"};
    QTest::newRow("held away and back at once")
        << QStringList{"repeats", "windowfocus --sync OTHER windowfocus --sync GAME", "repeats", "keyup 1", "released"};
    QTest::newRow("held away and back later") << QStringList{
        "repeats", "windowfocus --sync OTHER", "inactive", "windowfocus --sync GAME", "repeats", "keyup 1", "released"};
    QTest::newRow("a Shift during the hold") << QStringList{"keydown Shift_L", "keyup 1", "keyup Shift_L", "released"};
    QTest::newRow("a Shift during a repeating hold")
        << QStringList{"repeats", "keydown Shift_L", "keyup 1", "keyup Shift_L", "released"};
}

void HeldKeysTest::aKeyActsOncePerPress()
{
    QFETCH(QStringList, script);
    TestWindow t;
    t.scriptRoll({2, 3, 4, 5, 6});
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QString failed = Focus(t.window.winId());
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton); // the holds open
    QTRY_VERIFY(t.w("chkHold_1")->isEnabled());
    OtherProgram other;
    QVERIFY2(!other.window().isEmpty(), "no window of another program on the X server");
    auto* hold = t.w<QPushButton>("chkHold_1");
    int toggles = 0;
    connect(hold, &QPushButton::toggled, this, [&] { ++toggles; });

    RawKeys raw(Qt::Key_1);
    failed = Xdotool({"keydown", "1"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTRY_COMPARE(toggles, 1);
    for (QString step : script) {
        if (step == "inactive") {
            QTRY_VERIFY(QGuiApplication::applicationState() != Qt::ApplicationActive);
        } else if (step == "released") {
            QTRY_VERIFY(raw.up);
        } else if (step == "repeats") {
            const int before = raw.presses;
            QTRY_VERIFY_WITH_TIMEOUT(raw.presses >= before + 2, 10000);
        } else {
            step.replace("GAME", QString::number(t.window.winId())).replace("OTHER", other.window());
            failed = Xdotool(step.split(' '));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
    }
    QTRY_VERIFY(QGuiApplication::applicationState() == Qt::ApplicationActive);
    QCOMPARE(toggles, 1);
    QVERIFY(hold->isChecked());

    const int releases = raw.releases;
    failed = Xdotool({"key", "1"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QTRY_COMPARE(toggles, 2);
    QTRY_VERIFY(raw.releases > releases);
    QCOMPARE(toggles, 2);
    QVERIFY(!hold->isChecked());
}

// Return held on "Game over" closes that box alone: the name is asked, not
// taken as it stands, and "play again?" waits for a press of its own. Each
// box is given the keyboard once it is up, as a window manager does.
void HeldKeysTest::returnHeldOnGameOverAnswersOneBox()
{
    TestWindow t{RealSeams{.dialogs = true}};
    // Twelve rows played; the thirteenth, tried, ends the game as a new record.
    for (int row = Row::Ones; row <= Row::Chance; ++row) {
        t.scriptRoll({1, 2, 3, 4, 6});
        t.form.cmdRoll_Click();
        t.form.chkScore(std::int16_t(row)).Press();
        if (row < Row::Chance)
            t.form.cmdSetScore_Click();
    }
    t.scriptRoll({2, 3, 4, 5, 6}); // the next game's first roll, if it comes to that
    t.window.refresh();
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));

    // What the player does, box by box, in the boxes' own event loops: nothing
    // here may fail, or a box would stay open. Checked once they are closed.
    RawKeys raw(Qt::Key_Return);
    QString failed, openWhenLetGo = "none: every box had closed";
    bool held = false, letGo = false, looked = false, named = false, answered = false;
    QWidget* focused = nullptr;
    QElapsedTimer since;
    since.start();
    const auto step = [&](const QStringList& arguments) {
        if (failed.isEmpty())
            failed = Xdotool(arguments);
    };
    QTimer player;
    connect(&player, &QTimer::timeout, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(box); dialog && since.elapsed() > 30000) {
            failed = "a box was still open after 30 s: " + dialog->windowTitle();
            dialog->reject(); // to the end of the game, whatever it asks
            return;
        }
        if (box && box != focused) {
            focused = box;
            step({"windowfocus", "--sync", QString::number(box->winId())});
        }
        if (!held && box) {
            held = true;
            step({"keydown", "Return"});
            QTimer::singleShot(1500, &player, [&] {
                step({"keyup", "Return"});
                letGo = true;
            });
        } else if (letGo && raw.up && !looked) {
            looked = true;
            auto* prompt = qobject_cast<QInputDialog*>(box);
            auto* message = qobject_cast<QMessageBox*>(box);
            openWhenLetGo = prompt ? prompt->labelText() : message ? message->text() : QStringLiteral("none");
        } else if (looked && !named && qobject_cast<QInputDialog*>(box)) {
            named = true;
            step({"type", "Ann"});
            step({"key", "Return"});
        } else if (looked && !answered && qobject_cast<QMessageBox*>(box)) {
            answered = true;
            step({"key", "Return"}); // Yes, another game
        }
    });
    player.start(20);
    t.w<QPushButton>("cmdSetScore")->click();
    player.stop();
    if (held && !letGo)
        Xdotool({"keyup", "Return"});

    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(raw.presses >= 2, "the X server did not repeat the held key: nothing here was held");
    QCOMPARE(openWhenLetGo, QStringLiteral("NEW HIGH SCORE! Input Name:"));
    QCOMPARE(t.fake.store.files[*t.fake.store.path].Name, "Ann");
    QCOMPARE(t.fake.store.saves, 1);
    QVERIFY(!t.fake.programEnd.ended); // Yes: a new game
}

QTEST_MAIN(HeldKeysTest)
#include "HeldKeysTest.moc"
