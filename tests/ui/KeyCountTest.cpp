// How many keys a keyboard player needs to reach each row of the score
// sheet from Roll, counted over the real window: every key's focus move is
// taken from the window itself, then the shortest ways are searched.
#include "WindowSetUp.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <map>
#include <numeric>
#include <queue>

namespace {

struct NavKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
// The keys that move the focus without pressing anything.
const NavKey Tabs[] = {{Qt::Key_Tab}, {Qt::Key_Tab, Qt::ShiftModifier}};
const NavKey AllMoves[] = {{Qt::Key_Tab},  {Qt::Key_Tab, Qt::ShiftModifier},
                           {Qt::Key_Home}, {Qt::Key_End},
                           {Qt::Key_Up},   {Qt::Key_Down},
                           {Qt::Key_Left}, {Qt::Key_Right}};

// Fewest keys from `from` to every control the focus can reach with `keys`.
template <std::size_t N> std::map<QWidget*, int> KeysFrom(TestWindow& t, QWidget* from, const NavKey (&keys)[N])
{
    std::map<QWidget*, int> distance{{from, 0}};
    std::queue<QWidget*> next;
    next.push(from);
    while (!next.empty()) {
        QWidget* at = next.front();
        next.pop();
        for (const NavKey& k : keys) {
            at->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(t.window.windowHandle(), k.key, k.modifiers);
            QWidget* to = QApplication::focusWidget();
            if (to && !distance.count(to)) {
                distance[to] = distance[at] + 1;
                next.push(to);
            }
        }
    }
    return distance;
}

struct Counts {
    int most = 0;
    double average = 0;
};
Counts ToRows(TestWindow& t, const std::map<QWidget*, int>& distance, const QStringList& rows)
{
    std::vector<int> keys;
    for (const QString& row : rows) {
        const auto found = distance.find(t.w(row));
        keys.push_back(found == distance.end() ? 99 : found->second);
    }
    return {*std::max_element(keys.begin(), keys.end()),
            std::accumulate(keys.begin(), keys.end(), 0.0) / double(keys.size())};
}

void Play(TestWindow& t, std::array<int, 5> dice, const char* row)
{
    Roll(t, dice);
    QTest::mouseClick(t.w(row), Qt::LeftButton);
    QTest::mouseClick(t.w("cmdSetScore"), Qt::LeftButton);
}

} // namespace

class KeyCountTest : public QObject {
    Q_OBJECT
private slots:
    void everyRowIsAFewKeysFromRoll();
    void aTypicalTurnTakesEightKeys();
    void laterInTheGameToo();
    void tabStillWalksTheDesignedRound();
};

void KeyCountTest::everyRowIsAFewKeysFromRoll()
{
    TestWindow t;
    QVERIFY(ShowActive(t));
    Roll(t, {1, 2, 3, 4, 6});
    QStringList rows;
    for (int i = 0; i <= 12; ++i)
        rows << QStringLiteral("chkScore_%1").arg(i);

    // The Tab round alone, as designed: the far side of the dice and the record boxes.
    const Counts byTab = ToRows(t, KeysFrom(t, t.w("cmdRoll"), Tabs), rows);
    QCOMPARE(byTab.most, 13);
    const Counts withSheetKeys = ToRows(t, KeysFrom(t, t.w("cmdRoll"), AllMoves), rows);
    qInfo("keys from Roll to a row: Tab alone at most %d, %.2f on average; with the sheet's keys at most %d, %.2f",
          byTab.most, byTab.average, withSheetKeys.most, withSheetKeys.average);
    QVERIFY(withSheetKeys.most <= 6);
    QVERIFY(withSheetKeys.average <= 4.0);
}

// R, 1, 2, R, to Chance, Space, S.
void KeyCountTest::aTypicalTurnTakesEightKeys()
{
    TestWindow t;
    QVERIFY(ShowActive(t));
    int keys = 0;
    auto press = [&](Qt::Key key) {
        ++keys;
        QTest::keyClick(t.window.windowHandle(), key);
    };
    t.scriptRoll({2, 2, 1, 2, 3});
    press(Qt::Key_R);
    press(Qt::Key_1);
    press(Qt::Key_2);
    t.scriptRoll({2, 2, 2, 2, 6});
    press(Qt::Key_R);
    // The roll leaves the focus where the player put it: on the last hold.
    QCOMPARE(QApplication::focusWidget(), t.w("chkHold_2"));
    const int toChance = KeysFrom(t, t.w("chkHold_2"), AllMoves).at(t.w("chkScore_12"));
    keys += toChance;
    t.w("chkScore_12")->setFocus();
    press(Qt::Key_Space);
    press(Qt::Key_S);
    QCOMPARE(t.w<QLabel>("lblTotalScore")->text(), QString("14"));
    qInfo("a typical turn: %d keys, %d of them from the hold to Chance", keys, toChance);
    QVERIFY(keys <= 8);
}

// With rows scored and the bonus on the sheet, every open choice is as near.
void KeyCountTest::laterInTheGameToo()
{
    TestWindow t;
    QVERIFY(ShowActive(t));
    Play(t, {5, 5, 5, 5, 5}, "chkScore_11");
    Play(t, {1, 1, 2, 3, 4}, "chkScore_0");
    Play(t, {3, 3, 3, 2, 6}, "chkScore_6");
    Play(t, {1, 2, 3, 4, 6}, "chkScore_12");
    Roll(t, {1, 2, 3, 4, 6});
    QStringList open{"chkBonusPentaro"};
    for (int i : {1, 2, 3, 4, 5, 7, 8, 9, 10})
        open << QStringLiteral("chkScore_%1").arg(i);
    const Counts counts = ToRows(t, KeysFrom(t, t.w("cmdRoll"), AllMoves), open);
    qInfo("nine rows and the bonus open: at most %d keys from Roll, %.2f on average", counts.most, counts.average);
    QVERIFY(counts.most <= 6);
    QVERIFY(counts.average <= 4.0);
}

// The sheet's keys come on top of the Tab round: Tab and Shift+Tab, pressed
// through the window, still walk it as designed, both ways.
void KeyCountTest::tabStillWalksTheDesignedRound()
{
    TestWindow t;
    QVERIFY(ShowActive(t));
    Roll(t, {1, 2, 3, 4, 6});
    // After a roll, without the bonus on the sheet, nothing chosen and a short
    // record holder's name: all but chkBonusPentaro, cmdSetScore and the
    // multi-line name box take the focus.
    const QStringList designed{
        "chkHold_1",  "chkHold_2",   "chkHold_3",   "chkHold_4",    "chkHold_5",    "chkScore_0", "chkScore_1",
        "chkScore_2", "chkScore_3",  "chkScore_4",  "chkScore_5",   "chkScore_6",   "chkScore_7", "chkScore_8",
        "chkScore_9", "chkScore_10", "chkScore_11", "chkScore_12",  "picDice_5",    "picDice_4",  "picDice_3",
        "picDice_2",  "picDice_1",   "cmdRoll",     "txtHighScore", "txtHighName2",
    };
    for (const bool back : {false, true}) {
        t.w(designed.first())->setFocus();
        QStringList walked{designed.first()};
        for (qsizetype n = 1; n < designed.size(); ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            walked << QApplication::focusWidget()->objectName();
        }
        QStringList expected = designed;
        if (back)
            std::reverse(expected.begin() + 1, expected.end());
        QCOMPARE(walked, expected);
    }
}

QTEST_MAIN(KeyCountTest)
#include "KeyCountTest.moc"
