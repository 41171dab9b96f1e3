// Five of a kind played in the window as a player plays it: Pentaro for 50
// first, then the bonus toggle appears and takes the next five of a kind.
#include "TestWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

bool IsRed(QLabel* cell) { return cell->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }

// A click through the window at the middle of the element, so it lands on
// whatever stands there on screen.
void ClickOnScreen(TestWindow& t, const char* name)
{
    QWidget* w = t.w(name);
    QTest::mouseClick(t.window.windowHandle(), Qt::LeftButton, {}, w->mapTo(&t.window, w->rect().center()));
}

} // namespace

class BonusWindowTest : public QObject {
    Q_OBJECT
private slots:
    void pentaroThenTheBonusInTheWindow();
};

void BonusWindowTest::pentaroThenTheBonusInTheWindow()
{
    TestWindow t;
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    auto* bonus = t.w<QPushButton>("chkBonusPentaro");
    auto* cell = t.w<QLabel>("lblScore_11");
    QVERIFY(!bonus->isVisible());

    t.scriptRoll({6, 6, 6, 6, 6});
    ClickOnScreen(t, "cmdRoll");
    QCOMPARE(t.form.RollNumber, std::int16_t(2));
    QVERIFY(!bonus->isVisible()); // row 11 is still open
    ClickOnScreen(t, "chkScore_11");
    QCOMPARE(cell->text(), QString("50"));
    QVERIFY(IsRed(cell));
    ClickOnScreen(t, "cmdSetScore");
    QCOMPARE(cell->text(), QString("50"));
    QVERIFY(!IsRed(cell));
    QVERIFY(bonus->isVisible());
    QVERIFY(!bonus->isEnabled()); // until the next roll

    t.scriptRoll({2, 2, 2, 2, 2});
    ClickOnScreen(t, "cmdRoll");
    QVERIFY(bonus->isVisible() && bonus->isEnabled() && !bonus->isChecked());
    ClickOnScreen(t, "chkBonusPentaro");
    QVERIFY(bonus->isChecked());
    QCOMPARE(t.form.chkBonusPentaro.Value(), 1);
    QCOMPARE(cell->text(), QString("150"));
    QVERIFY(IsRed(cell));
    QVERIFY(t.w("cmdSetScore")->isEnabled());

    ClickOnScreen(t, "cmdSetScore");
    QCOMPARE(cell->text(), QString("150"));
    QVERIFY(!IsRed(cell));
    QVERIFY(bonus->isVisible() && !bonus->isChecked()); // up again for the next one
    QCOMPARE(t.w<QLabel>("lblBottomScore")->text(), QString("150"));
    QCOMPARE(t.w<QLabel>("lblTotalScore")->text(), QString("150"));
    QCOMPARE(t.w<QPushButton>("cmdRoll")->text(), QString("Roll [3]"));
}

QTEST_MAIN(BonusWindowTest)
#include "BonusWindowTest.moc"
