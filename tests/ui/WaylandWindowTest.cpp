// The window on a Wayland desktop that leaves frames to the programs
// (headless weston, see with_weston.sh). Qt's own frame would offer
// maximize there, so the window draws its own title bar without it.
#include "TestWindow.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <cstring>

namespace {

QString Size(const QRect& r) { return QStringLiteral("%1x%2").arg(r.width()).arg(r.height()); }

// Run as a program of its own by the maximize and full-screen tests, since
// the compositor may end it: shows the window, asks for the state (maximize
// or fullscreen), waits for the compositor's answer, paints, and says at each
// step what the window is.
int StretchOnce(int argc, char* argv[], const QString& request)
{
    QApplication app(argc, argv);
    TestWindow t;
    t.window.show();
    if (!QTest::qWaitForWindowExposed(&t.window))
        return 2;
    QWindow* handle = t.window.windowHandle();
    const Qt::WindowState asked = request == "fullscreen" ? Qt::WindowFullScreen : Qt::WindowMaximized;
    int reports = 0;
    QObject::connect(handle, &QWindow::windowStateChanged, [&](Qt::WindowState s) {
        if (s == asked)
            ++reports;
    });
    QTextStream out(stdout);
    out << "before " << Size(t.window.frameGeometry()) << Qt::endl;
    if (asked == Qt::WindowFullScreen)
        t.window.showFullScreen();
    else
        t.window.showMaximized();
    // The first report is the request's own; the compositor's is the second.
    const bool answered = QTest::qWaitFor([&] { return reports >= 2; }, 3000);
    QTest::qWait(300);
    out << "answer " << (answered ? request : "none") << ' ' << Size(t.window.frameGeometry()) << ' '
        << Size(handle->geometry()) << ' ' << int(handle->windowStates()) << Qt::endl;
    t.window.repaint();
    QTest::qWait(300);
    out << "painted" << Qt::endl;
    return 0;
}

} // namespace

class WaylandWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QGuiApplication::platformName().startsWith("wayland"))
            QFAIL(qPrintable("runs on Wayland only (under with_weston.sh), not on " + QGuiApplication::platformName()));
    }

    void theWindowHasItsOwnTitleBarWithoutMaximize()
    {
        TestWindow t;
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));

        // No frame of Qt's: nothing around the window's own area.
        QVERIFY(t.window.windowHandle()->flags() & Qt::FramelessWindowHint);
        QCOMPARE(t.window.frameGeometry().size(), t.window.size());

        auto* bar = t.window.findChild<QWidget*>("titleBar");
        QVERIFY(bar);
        QCOMPARE(bar->geometry(), QRect(0, 0, 358, 28));
        QCOMPARE(bar->findChild<QLabel*>("titleText")->text(), QString("Pentaro"));
        QVERIFY(!bar->findChild<QLabel*>("titleIcon")->pixmap().isNull());
        QStringList buttons;
        for (const QToolButton* b : bar->findChildren<QToolButton*>())
            buttons << b->accessibleName();
        QCOMPARE(buttons, (QStringList{"Minimize", "Close"}));

        // Below it the menu bar, then the client area, exactly as elsewhere.
        QCOMPARE(t.window.menuBar()->geometry().top(), 28);
        QCOMPARE(t.window.client()->size(), QSize(358, 446));
        QCOMPARE(t.window.size(), QSize(358, 28 + t.window.menuBar()->height() + 446));
        QCOMPARE(t.window.minimumSize(), t.window.maximumSize());
    }

    // The compositor's first answer, and a while after it, leave the window as it was.
    void theCompositorKeepsTheWindowAsItIs()
    {
        TestWindow t;
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        const QRect before = t.window.geometry();
        QTest::qWait(500);
        QCOMPARE(t.window.geometry(), before);
        QCOMPARE(t.window.windowHandle()->geometry().size(), before.size());
        QCOMPARE(t.window.windowState(), Qt::WindowNoState);
        QVERIFY(t.window.isVisible());
    }

    void theTitleBarsButtonsMinimizeAndClose()
    {
        TestWindow t;
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        QTest::mouseClick(t.window.findChild<QToolButton*>("titleMinimize"), Qt::LeftButton);
        QVERIFY(t.window.windowState() & Qt::WindowMinimized);
        t.window.showNormal();
        QTest::mouseClick(t.window.findChild<QToolButton*>("titleClose"), Qt::LeftButton);
        QTRY_VERIFY(!t.window.isVisible());
    }

    // A right click on the bar or Alt+Space opens the window menu: Minimize
    // and Close, nothing that would resize the window, each with its name
    // for a screen reader and its key.
    void theTitleBarHasAWindowMenu_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<char>("choice");
        QTest::newRow("right click, Minimize") << false << 'n';
        QTest::newRow("Alt+Space, Minimize") << true << 'n';
        QTest::newRow("right click, Close") << false << 'c';
        QTest::newRow("Alt+Space, Close") << true << 'c';
    }

    void theTitleBarHasAWindowMenu()
    {
        QFETCH(bool, byKey);
        QFETCH(char, choice);
        TestWindow t;
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        QWindow* handle = t.window.windowHandle();
        QWidget* title = t.window.findChild<QLabel*>("titleText");
        if (byKey) {
            // Headless weston has no keyboard, so it never gives a window
            // the keyboard focus: the test makes the window the active one.
            // activateWindow() only asks the compositor, which says no here;
            // Qt 6.5 deprecates the call that decides, but has no other.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(&t.window);
            QT_WARNING_POP
            QTRY_VERIFY(t.window.isActiveWindow());
            t.w("cmdRoll")->setFocus();
            QTest::keyClick(handle, Qt::Key_Space, Qt::AltModifier);
        } else {
            QTest::mouseClick(handle, Qt::RightButton, {}, title->mapTo(&t.window, title->rect().center()));
        }
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu->objectName(), QString("titleMenu"));
        QStringList entries, heard;
        for (const QAction* a : menu->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{"Mi&nimize", "&Close"}));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
        heard << a->text(QAccessible::Name);
        for (int i = 0; i < a->childCount(); ++i)
            heard << a->child(i)->text(QAccessible::Name);
        QCOMPARE(heard, (QStringList{"Window menu", "Minimize", "Close"}));
        QCOMPARE(t.form.RollsMade(), 0u); // Space with Alt is not a press of Roll

        QTest::keyClick(menu, choice);
        if (choice == 'n') {
            QTRY_VERIFY(t.window.windowState() & Qt::WindowMinimized);
            QVERIFY(t.window.isVisible());
        } else {
            QTRY_VERIFY(!t.window.isVisible());
        }
        QVERIFY(!QApplication::activePopupWidget());
        // Qt 6.4's Wayland client can abort (wl_proxy_unref) when a buffer is
        // destroyed while its event thread still dispatches the compositor's
        // answer to the popup's end; let that answer arrive before the window
        // and its menu are destroyed.
        QTest::qWait(200);
    }

    // The window does not maximize, so a double click on the bar changes nothing.
    void aDoubleClickOnTheBarDoesNothing()
    {
        TestWindow t;
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        const QRect before = t.window.geometry();
        QWidget* title = t.window.findChild<QLabel*>("titleText");
        QTest::mouseDClick(t.window.windowHandle(), Qt::LeftButton, {},
                           title->mapTo(&t.window, title->rect().center()));
        QTest::qWait(300);
        QCOMPARE(t.window.windowState(), Qt::WindowNoState);
        QCOMPARE(t.window.geometry(), before);
        QVERIFY(t.window.isVisible());
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Nothing in the window asks for maximize or full screen, but a program
    // or the desktop may. weston grants it and then holds the window to the
    // screen's size: Qt 6.4 acknowledges the state before the window can turn
    // it down, and weston takes the next paint of the fixed window for a
    // protocol error that ends the program; Qt 6.8 takes the screen's size,
    // and the window must give it back.
    void aMaximizeRequestLeavesTheWindowAsItIs_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("maximize") << "maximize";
        QTest::newRow("fullscreen") << "fullscreen";
    }

    void aMaximizeRequestLeavesTheWindowAsItIs()
    {
        QFETCH(QString, request);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--stretch-once", request});
        QVERIFY(child.waitForFinished(20000));
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(" | ")));
        QVERIFY2(lines[0].startsWith("before 358x"), qPrintable(lines[0]));
        const QString size = lines[0].section(' ', 1);
        // Size and state as before, once the compositor has answered; a
        // Wayland program is never told its place, so that is not checked.
        QCOMPARE(lines[1], QString("answer %1 %2 %2 0").arg(request, size));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        if (request == "maximize")
            QEXPECT_FAIL("", "weston ends a fixed-size window that paints after a granted maximize", Continue);
#endif
        QCOMPARE(lines.value(2), QString("painted"));
    }
};

int main(int argc, char* argv[])
{
    if (argc > 2 && std::strcmp(argv[1], "--stretch-once") == 0)
        return StretchOnce(1, argv, QString::fromUtf8(argv[2]));
    QApplication app(argc, argv);
    WaylandWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WaylandWindowTest.moc"
