// Every control that takes the focus shows it, from the first frame on and
// without a Tab pressed first; a die box shows it around its face, whose
// pixels stay as they are.
#include "WindowSetUp.h"

#include <QPushButton>
#include <QtTest>

namespace {

// Every stop of the Tab round.
const char* const Focusable[] = {
    "chkHold_1",       "chkHold_2",   "chkHold_3",    "chkHold_4",    "chkHold_5",    "chkScore_0",
    "chkScore_1",      "chkScore_2",  "chkScore_3",   "chkScore_4",   "chkScore_5",   "chkScore_6",
    "chkScore_7",      "chkScore_8",  "chkScore_9",   "chkScore_10",  "chkScore_11",  "chkScore_12",
    "chkBonusPentaro", "cmdSetScore", "picDice_5",    "picDice_4",    "picDice_3",    "picDice_2",
    "picDice_1",       "cmdRoll",     "txtHighName1", "txtHighScore", "txtHighName2",
};

QImage Look(TestWindow& t)
{
    QCoreApplication::processEvents();
    return t.window.client()->grab().toImage();
}

// The pixels of r in two looks differ.
bool Differs(const QImage& a, const QImage& b, const QRect& r) { return a.copy(r) != b.copy(r); }

} // namespace

class FocusFrameTest : public QObject {
    Q_OBJECT
private slots:
    void theFirstFocusShowsAtOnce();
    void everyStopShowsItsFocus();
};

void FocusFrameTest::theFirstFocusShowsAtOnce()
{
    TestWindow t;
    QVERIFY(ShowActive(t));
    QWidget* die = t.w("picDice_5");
    QCOMPARE(QApplication::focusWidget(), die);
    const QImage focused = Look(t);
    QApplication::focusWidget()->clearFocus();
    const QImage unfocused = Look(t);
    QVERIFY(Differs(focused, unfocused, die->geometry().adjusted(-3, -3, 3, 3)));
    QVERIFY(!Differs(focused, unfocused, die->geometry()));
}

namespace {
// Each named control, given the focus as the game moves it (no Tab pressed),
// changes the look of itself and the gap around it, and nothing else.
void CheckFocusShows(TestWindow& t, const QStringList& names)
{
    QApplication::focusWidget()->clearFocus();
    const QImage unfocused = Look(t);
    for (const QString& name : names) {
        QWidget* w = t.w(name);
        if (name.startsWith("txtHighName") && w->isHidden())
            continue; // the two name boxes take turns: one for a short name, one for a long
        QVERIFY2(w->isEnabled() && w->isVisible(), qPrintable(name));
        w->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
        const QImage focused = Look(t);
        const QRect around = w->geometry().adjusted(-3, -3, 3, 3);
        QVERIFY2(Differs(focused, unfocused, around), qPrintable(name));
        QImage outside = focused, before = unfocused;
        for (QImage* image : {&outside, &before})
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x)
                    if (image->rect().contains(x, y))
                        image->setPixel(x, y, 0);
        QVERIFY2(outside == before, qPrintable(name));
        if (name.startsWith("picDice"))
            QVERIFY2(!Differs(focused, unfocused, w->geometry()), qPrintable(name)); // the face as it was
        QApplication::focusWidget()->clearFocus();
    }
}
} // namespace

void FocusFrameTest::everyStopShowsItsFocus()
{
    TestWindow t;
    QVERIFY(ShowActive(t));
    QStringList all;
    for (const char* name : Focusable)
        all << name;
    // After a roll with a row chosen every stop but the bonus is live; the
    // clicks are a mouse player's, after which Qt alone would hide the frames.
    Roll(t, {6, 6, 6, 6, 6});
    QTest::mouseClick(t.w("chkScore_11"), Qt::LeftButton);
    all.removeOne("chkBonusPentaro");
    CheckFocusShows(t, all);
    // Pentaro scored for 50: the bonus comes on the next roll.
    QTest::mouseClick(t.w("cmdSetScore"), Qt::LeftButton);
    Roll(t, {1, 2, 3, 4, 6});
    CheckFocusShows(t, {"chkBonusPentaro"});
}

QTEST_MAIN(FocusFrameTest)
#include "FocusFrameTest.moc"
