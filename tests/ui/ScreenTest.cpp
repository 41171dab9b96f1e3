// The real window on a real X server: what the player sees after a roll.
// Run once at 100 % and once at QT_SCALE_FACTOR=2 (see CMakeLists.txt).
#include "TestWindow.h"

#include "DieFaces.h"
#include "FaceOracle.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// What the screen shows under a widget, in device pixels.
QImage OnScreen(QWidget* w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    QPixmap shot = w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height());
    QImage img = shot.toImage().convertToFormat(QImage::Format_RGB32);
    img.setDevicePixelRatio(1); // compare device pixels
    return img;
}

int Count(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}

} // namespace

class ScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dieBoxesShowTheirFacesCellsTheSheetColour();

private:
    int scale_ = 1;
};

void ScreenTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: run under scripts/with-test-env");
    scale_ = qRound(qApp->devicePixelRatio());
}

void ScreenTest::dieBoxesShowTheirFacesCellsTheSheetColour()
{
    // Real sound with no Rollsound.wav in the fake program folder: the roll
    // must not care.
    TestWindow t(RealSeams{.dialogs = false, .sound = true});
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QTest::qWait(100);

    const QRgb sheet = SheetColour.rgb();
    // Before the first roll of the run a die box is its plain back colour.
    const QImage blank = OnScreen(t.w("picDice_1"));
    QCOMPARE(blank.size(), QSize(33, 33) * scale_);
    QCOMPARE(Count(blank, sheet), blank.width() * blank.height());

    t.scriptRoll({1, 2, 3, 4, 6});
    QTest::mouseClick(t.w("cmdRoll"), Qt::LeftButton);
    QCOMPARE(t.form.RollNumber, std::int16_t(2));
    QCOMPARE(t.w<QPushButton>("cmdRoll")->text(), QString("Roll [2]"));
    t.form.chkScore(Row::Chance).Press(); // a red cell as well
    t.window.refresh();
    QTest::qWait(100);

    const int faces[] = {0, 1, 2, 3, 4, 6};
    for (int k = 1; k <= 5; ++k) {
        const QImage box = OnScreen(t.w(QStringLiteral("picDice_%1").arg(k)));
        const int s = scale_;
        QCOMPARE(box.pixel(0, 0), qRgb(128, 128, 128)); // frame
        QCOMPARE(box.pixel(box.width() - 1, box.height() - 1), qRgb(128, 128, 128));
        QCOMPARE(box.pixel(s, s), qRgb(192, 192, 192)); // band
        if (s == 1) {
            QCOMPARE(Count(box, qRgb(0, 0, 0)), 24 * faces[k]);
            QCOMPARE(box, DieFace(faces[k]));
        } else {
            // Drawn for the screen: round pips, not the designed pixels made bigger.
            const QString mismatch = FaceOracle::Mismatch(box, faces[k], s);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }
    for (QLabel* cell : t.window.client()->findChildren<QLabel*>()) {
        if (!cell->autoFillBackground())
            continue;
        const QImage img = OnScreen(cell);
        QVERIFY2(img.pixel(0, 0) == sheet && img.pixel(img.width() - 1, img.height() - 1) == sheet,
                 qPrintable(cell->objectName()));
    }
    // The tentative Chance score is in red on the sheet colour.
    QVERIFY(Count(OnScreen(t.w("lblScore_12")), qRgb(255, 0, 0)) > 0);

    const QString save = qEnvironmentVariable("PENTARO_SCREENSHOT");
    if (!save.isEmpty())
        QVERIFY(t.window.grab().save(save));
}

QTEST_MAIN(ScreenTest)
#include "ScreenTest.moc"
