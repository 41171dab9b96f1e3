// The window manager's close (its close button, Alt+F4) while the dice move:
// not dropped with the other input, it ends the game once they stop, on the
// real frame clock and over the real X11 message.
#include "TestWindow.h"
#include "WindowManagerClose.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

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
    QCOMPARE(t.form.RollNumber, std::int16_t(2)); // one roll: the second press was dropped
    QVERIFY(t.fake.dialogs.boxes.empty());        // nothing asked
}

QTEST_MAIN(CloseDuringRollTest)
#include "CloseDuringRollTest.moc"
