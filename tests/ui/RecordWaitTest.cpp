// A save that waits for another window's lock: the window keeps painting and
// shows that it is busy, and every input meanwhile is dropped, the window
// manager's close and F2 included (a close during a roll, by contrast, ends
// the game as the dice stop: CloseDuringRollTest).
#include "Binder.h"
#include "FakePlatform.h"
#include "Form1.h"
#include "Layout.h"
#include "MainWindow.h"
#include "QtSeams.h"
#include "RecordFilesUnderLock.h"
#include "WindowManagerClose.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another window of the game, holding the record's lock for a while.
pid_t StartRival(const std::string& record, int holdMillis)
{
    // The rival's standard output comes back through this pipe, and its first bytes tell that it
    // is ready.
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    // Built before the fork, so the child has no string to allocate between fork and exec.
    const std::string hold = std::to_string(holdMillis);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(ready[1], STDOUT_FILENO);
        close(ready[0]);
        execl(RECORD_WRITER_PATH, RECORD_WRITER_PATH, record.c_str(), "Zed", "10", hold.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent's copy of the write end has to go, or the read below would never see end of file
    // if the child died silently.
    close(ready[1]);
    char buffer[8] = {};
    // Blocks until the rival writes something. End of file (0) and an error (-1) both count as a
    // failed start, and so does a failed fork, which leaves no writer.
    if (read(ready[0], buffer, sizeof buffer) <= 0)
        pid = -1;
    close(ready[0]);
    return pid;
}

// Counts paints of the window and the window manager's close requests.
class Watcher : public QObject {
public:
    QWidget* window = nullptr;
    int paints = 0, closes = 0;
    QElapsedTimer clock;
    qint64 lastPaint = -1, longestGap = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == window) {
            ++paints;
            // Paints at 40, 90 and 200 ms give gaps of 50 and 110, so longestGap is 110. The first
            // paint has no predecessor and only sets lastPaint.
            const qint64 now = clock.elapsed();
            if (lastPaint >= 0)
                longestGap = std::max(longestGap, now - lastPaint);
            lastPaint = now;
        }
        // Spontaneous events come from the window system, so a close() called by the program isn't
        // counted.
        if (event->type() == QEvent::Close && event->spontaneous())
            ++closes;
        // Never consumes an event: the watcher must not change what it observes.
        return false;
    }
};

} // namespace

class RecordWaitTest : public QObject {
    Q_OBJECT
private slots:
    void theWindowStaysLiveAndDeafWhileASaveWaitsForTheLock();
};

void RecordWaitTest::theWindowStaysLiveAndDeafWhileASaveWaitsForTheLock()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("SKIPPED: the window manager's close is sent over X11; run on the test X server (QT_QPA_PLATFORM=xcb)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string record = dir.filePath("HighScore.txt").toStdString();

    FakePlatform fake;
    QtTextMeasure text{WindowFont()};
    QtSaveWait wait;
    RecordFilesUnderLock store({record, {}}, HighScoreFile(), [&](int millis) { wait.Pause(millis); });
    Form1 form(Platform{fake.random, fake.dialogs, fake.sound, fake.clock, text, fake.rollSoundLocation,
                        fake.programEnd, store});
    MainWindow window(form);
    InputBinder binder(form, window);
    wait.attach(&window, [&] { window.refresh(); });
    Watcher watcher;
    watcher.window = &window;
    qApp->installEventFilter(&watcher); // after the binder's, so it sees what the binder drops

    form.Form_Load();
    window.refresh();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Twelve rows played; the thirteenth ends the game with 62, a new record.
    for (int row = Row::Ones; row <= Row::Chance; ++row) {
        ScriptRoll(fake.random, form, {1, 2, 3, 4, 6});
        form.cmdRoll_Click();
        form.chkScore(std::int16_t(row)).Press();
        if (row < Row::Chance)
            form.cmdSetScore_Click();
    }
    window.refresh();
    const std::uint32_t rolls = form.RollsMade();

    constexpr int HoldMillis = 1500;
    const pid_t rival = StartRival(record, HoldMillis);
    QVERIFY2(rival > 0, "the other window did not start");

    // At each tick of the wait: the window is asked to repaint, and the
    // player presses keys, F2, Roll, and closes the window once.
    int ticks = 0, busy = 0;
    bool closeSent = false;
    QTimer probe;
    probe.setInterval(50);
    connect(&probe, &QTimer::timeout, [&] {
        if (!form.InputBlocked())
            return;
        ++ticks;
        busy += QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        window.update();
        QTest::keyClick(&window, Qt::Key_F2);
        QTest::keyClick(window.element<QPushButton>("cmdRoll"), Qt::Key_R);
        QTest::mouseClick(window.element<QPushButton>("cmdRoll"), Qt::LeftButton);
        if (!closeSent)
            closeSent = SendWindowManagerClose(window);
    });
    probe.start();
    fake.dialogs.names = {"Ann"};
    fake.dialogs.answers = {AnswerNo};
    QElapsedTimer saving;
    saving.start();
    watcher.clock.start();
    window.element<QPushButton>("cmdSetScore")->click();
    const qint64 waited = saving.elapsed();
    probe.stop();

    int status = 0;
    waitpid(rival, &status, 0);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the other window could not save");
    qInfo("the save waited %lld ms for the lock; %d paints, the longest gap between two %lld ms", waited,
          watcher.paints, watcher.longestGap);

    QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("only %1 ticks of the event loop during the wait").arg(ticks)));
    QCOMPARE(busy, ticks);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY2(closeSent && watcher.closes >= 1, "the window manager's close never reached the window");
    QVERIFY(window.isVisible());
    QCOMPARE(form.RollsMade(), rolls);

    std::vector<std::string> shown;
    for (const MsgBoxCall& box : fake.dialogs.boxes)
        shown.push_back(box.prompt);
    QCOMPARE(shown, (std::vector<std::string>{"Game over, you have 62 points!", "Would you like to play again?"}));
    QCOMPARE(fake.dialogs.inputs.size(), std::size_t(1));
    QVERIFY(fake.programEnd.ended);
    QVERIFY2(watcher.paints >= ticks / 2,
             qPrintable(QStringLiteral("%1 paints in %2 ticks").arg(watcher.paints).arg(ticks)));
    QFile saved(dir.filePath("HighScore.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("\"Ann\",62\r\n"));
}

QTEST_MAIN(RecordWaitTest)
#include "RecordWaitTest.moc"
