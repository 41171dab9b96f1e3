// The window manager's close (its close button, Alt+F4) while the dice move:
// not dropped with the other input, it ends the game once they stop, on the
// real frame clock and over the real X11 message.
#include "Announcer.h"
#include "TestWindow.h"
#include "WindowManagerClose.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

namespace {
// What the window showed as it went: whether the dice still rolled, and the
// faces last drawn (a die's description begins with its face).
class WhenHidden : public QObject {
public:
    explicit WhenHidden(TestWindow& t) : t_(t) { t.window.installEventFilter(this); }
    bool seen = false, rolling = false;
    QStringList faces;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !seen) {
            seen = true;
            rolling = t_.form.Rolling();
            for (int k = 1; k <= 5; ++k)
                faces << Announcer::Says(t_.w(QStringLiteral("picDice_%1").arg(k))).section(u'.', 0, 0);
        }
        return false;
    }

private:
    TestWindow& t_;
};
} // namespace

class CloseDuringRollTest : public QObject {
    Q_OBJECT
private slots:
    void aCloseDuringARollEndsTheGameAsTheDiceStop();
};

void CloseDuringRollTest::aCloseDuringARollEndsTheGameAsTheDiceStop()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("SKIPPED: the window manager's close is sent over X11; run on the test X server (QT_QPA_PLATFORM=xcb)");
    TestWindow t(RealSeams{.clock = true});
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));

    // A tenth of a second into the roll the player closes the window, and
    // presses Roll again for good measure (dropped, as ever during a roll).
    WhenHidden hidden(t);
    QElapsedTimer sinceClose;
    bool closeSent = false;
    QTimer::singleShot(100, [&] {
        if (!t.form.Rolling())
            return;
        closeSent = SendWindowManagerClose(t.window);
        sinceClose.start();
        QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
    });
    t.scriptRoll({1, 2, 3, 4, 5});
    QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
    QVERIFY2(closeSent, "the close was not sent during the roll");
    // Closed with the roll's end, without waiting for another key or click.
    QTRY_VERIFY_WITH_TIMEOUT(!t.window.isVisible(), 1500);
    const qint64 closedAfter = sinceClose.elapsed();
    qInfo("the window closed %lld ms after the window manager's close", closedAfter);
    QVERIFY2(closedAfter <= 1500, qPrintable(QStringLiteral("closed %1 ms after the close").arg(closedAfter)));
    // Not before the dice stopped: the roll was over and its faces drawn.
    QVERIFY(hidden.seen);
    QVERIFY2(!hidden.rolling, "the window went while the dice still rolled");
    QCOMPARE(hidden.faces, QStringList({"shows 1", "shows 2", "shows 3", "shows 4", "shows 5"}));
    QCOMPARE(t.form.RollNumber, std::int16_t(2)); // one roll: the second press was dropped
    QVERIFY(t.fake.dialogs.boxes.empty());        // nothing asked
}

QTEST_MAIN(CloseDuringRollTest)
#include "CloseDuringRollTest.moc"
