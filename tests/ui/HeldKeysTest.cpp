// A key held down on the real X server acts once, and once let go, a fresh
// press acts again: pressed and released through XTest with xdotool, as the
// player's keyboard does, and repeated by the server itself. Run it on a
// busy machine too (stress-ng): that is where the server's repeats used to
// slip past as fresh presses.
#include "TestWindow.h"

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
// windows, before anything of the game sees them.
class RawKeys : public QObject {
public:
    explicit RawKeys(int key) : key_(key) { qApp->installEventFilter(this); }
    int presses = 0, releases = 0;
    bool up = false; // the last of them was a release

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (watched->isWindowType() && event->spontaneous() &&
            (type == QEvent::KeyPress || type == QEvent::KeyRelease) && static_cast<QKeyEvent*>(event)->key() == key_) {
            ++(type == QEvent::KeyPress ? presses : releases);
            up = type == QEvent::KeyRelease;
        }
        return false;
    }

private:
    int key_;
};

} // namespace

class HeldKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aHeldKeyActsOnce_data();
    void aHeldKeyActsOnce();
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
    const QString focused = Xdotool({"windowfocus", "--sync", QString::number(t.window.winId())});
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

QTEST_MAIN(HeldKeysTest)
#include "HeldKeysTest.moc"
