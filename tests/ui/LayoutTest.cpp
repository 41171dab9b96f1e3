// The window as built: captions sized to their text, fonts, the fixed frame,
// the first focus, the menus and what assistive tools hear. Where each
// element stands and the Tab round are held against the design's own numbers
// in DesignedLayoutTest.
#include "Announcer.h"
#include "Rules.h"
#include "TestWindow.h"

#include <QAccessible>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QWindow>
#include <QtTest>

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void captionsSizedToTheirTextKeepTheirAnchorEdge();
    void fontsAreTheTablesAtNinetySixDpi();
    void clientAreaIsFixedBelowTheMenuBar();
    void aMaximizeRequestLeavesTheWindowAsItIs();
    void elementsStartInTheirBuiltState();
    void aLongNameScrollsInTheMultiLineBox();
    void firstFocusIsTheFifthDieBox();
    void fileMenuAndSwitchedOffOptions();
    void accessibleNamesSayWhatEachIs();
    void bonusCaptionNamesTheRulesThreshold();
    void noTwoElementsShareAPlace();
};

void LayoutTest::captionsSizedToTheirTextKeepTheirAnchorEdge()
{
    TestWindow t;
    // The right-aligned captions end where the toggles and captions above them end.
    const QRect upperToggle = t.w("chkScore_0")->geometry();
    for (const ElementRow& e : ElementTable()) {
        if (!e.sizedToText)
            continue;
        QWidget* w = t.w(e.name);
        const QFontMetrics metrics(w->font());
        // The label is exactly as wide as its caption in its own font, so the table's width does
        // not count here; its top and one of its side edges do.
        QCOMPARE(w->width(), metrics.horizontalAdvance(e.caption));
        QCOMPARE(w->y(), e.pixels().y());
        // A right-aligned caption grows to the left from a fixed right edge, any other to the
        // right from a fixed x.
        if (e.align & Qt::AlignRight)
            QCOMPARE(w->geometry().right(), e.pixels().right());
        else
            QCOMPARE(w->x(), e.pixels().x());
        QVERIFY2(!w->autoFillBackground(), qPrintable(e.name)); // the face colour shows through
    }
    for (const char* name : {"Label1", "Label2", "Label3"})
        QCOMPARE(t.w(name)->geometry().right(), upperToggle.right());
}

void LayoutTest::fontsAreTheTablesAtNinetySixDpi()
{
    TestWindow t;
    struct Want {
        const char* name;
        int pixels;
        bool bold, underline;
    };
    const Want wants[] = {{"txtHighName2", 11, false, false}, {"chkScore_3", 11, false, false},
                          {"cmdRoll", 13, false, true},       {"Label6", 11, true, false},
                          {"Label5", 32, false, false},       {"lblScore_7", 11, true, false},
                          {"lblTotalScore", 32, true, false}};
    for (const Want& want : wants) {
        const QFont f = t.w(want.name)->font();
        // pixelSize() gives -1 for a font set in points, so this also requires the sizes to be set
        // in pixels.
        QCOMPARE(f.pixelSize(), want.pixels);
        QCOMPARE(f.bold(), want.bold);
        QCOMPARE(f.underline(), want.underline);
        // QFont names the family that was asked for, QFontInfo the one that was found to draw it.
        QCOMPARE(f.family(), QString("MS Sans Serif"));
        // Missing on a free desktop; the metric-compatible stand-in draws it.
        QCOMPARE(QFontInfo(f).family(), QString("Liberation Sans"));
    }
    for (const ElementRow& e : ElementTable())
        if (e.kind == ElementKind::Cell)
            QVERIFY2(t.w<QLabel>(e.name)->alignment() & Qt::AlignHCenter, qPrintable(e.name));
}

void LayoutTest::clientAreaIsFixedBelowTheMenuBar()
{
    TestWindow t;
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QWidget* client = t.window.client();
    QCOMPARE(client->size(), QSize(358, 446));
    // QRect's bottom() is the last row inside, y + height - 1, so one more is the first row below
    // the menu bar.
    QCOMPARE(client->y(), t.window.menuBar()->geometry().bottom() + 1);
    QCOMPARE(t.window.height(), t.window.menuBar()->height() + 446);
    QCOMPARE(t.window.width(), 358);
    // Equal limits are what keep the user from resizing the window.
    QCOMPARE(t.window.minimumSize(), t.window.maximumSize());
    const Qt::WindowFlags flags = t.window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(t.window.windowTitle(), QString("Pentaro"));
    QVERIFY(!t.window.windowIcon().isNull());
}

// Asked by a program or by the desktop, as a platform with no window
// manager carries it out at once: the window keeps its size and place.
void LayoutTest::aMaximizeRequestLeavesTheWindowAsItIs()
{
    TestWindow t;
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    // The frame's geometry holds the position as well as the size, so a window that merely moved
    // is caught too.
    const QRect before = t.window.frameGeometry();
    t.window.showMaximized();
    // Gives a late answer from the platform time to arrive before the state is read.
    QTest::qWait(50);
    QCOMPARE(t.window.windowState(), Qt::WindowNoState);
    QCOMPARE(t.window.frameGeometry(), before);
    // The widget and its native window keep separate states, and both must be back to normal.
    QCOMPARE(t.window.windowHandle()->windowStates(), Qt::WindowNoState);
}

void LayoutTest::elementsStartInTheirBuiltState()
{
    TestWindow t;
    for (const ElementRow& e : ElementTable()) {
        // The typed lookup gives null for an element of another kind, so these checks run for the
        // buttons and pass over the rest.
        if (auto* b = t.w<QPushButton>(e.name)) {
            QCOMPARE(b->isCheckable(), e.kind == ElementKind::Toggle);
            QVERIFY2(!b->autoDefault() && !b->isDefault(), qPrintable(e.name));
            QCOMPARE(b->text(), e.caption);
        }
        if (e.kind == ElementKind::Cell) {
            auto* cell = t.w<QLabel>(e.name);
            QVERIFY(cell->autoFillBackground());
            QCOMPARE(cell->palette().color(QPalette::Window), SheetColour);
            QCOMPARE(cell->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
    }
    // The first game start: sheet shut, Roll ready, the bonus out of sight,
    // exactly one name box on show.
    QVERIFY(!t.w("chkScore_0")->isEnabled());
    QVERIFY(!t.w("chkHold_1")->isEnabled());
    QVERIFY(!t.w("cmdSetScore")->isEnabled());
    QVERIFY(t.w("cmdRoll")->isEnabled());
    // The window is not shown in this test, so isVisible() would be false for everything;
    // isHidden() tells whether the element itself was hidden.
    QVERIFY(t.w("chkBonusPentaro")->isHidden());
    // Between two bools, != means exactly one of them is true.
    QVERIFY(t.w("txtHighName1")->isHidden() != t.w("txtHighName2")->isHidden());
    QCOMPARE(t.w<QLabel>("lblTotalScore")->text(), QString("0"));
}

void LayoutTest::aLongNameScrollsInTheMultiLineBox()
{
    TestWindow t;
    t.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    const QString name = QString("Wilhelmina ").repeated(12);
    t.fake.store.files[*t.form.HighScorePath()] = {name.toStdString(), 312};
    t.fake.dialogs.answers = {AnswerYes};
    t.window.findChild<QAction*>("mnuNew")->trigger(); // a new game loads the record again

    auto* multi = t.w<QPlainTextEdit>("txtHighName1");
    QVERIFY(!multi->isHidden() && t.w("txtHighName2")->isHidden());
    QCOMPARE(multi->toPlainText(), name);
    QCOMPARE(multi->document()->lineCount(), 1); // one line, scrolled sideways
    QVERIFY(multi->horizontalScrollBar()->isVisible());
    QVERIFY(multi->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(t.w<QLineEdit>("txtHighScore")->text(), QString("312"));
    QCOMPARE(t.w("txtHighScore")->x(), 326);
}

void LayoutTest::firstFocusIsTheFifthDieBox()
{
    TestWindow t;
    t.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.window));
    // The hold and score toggles come earlier in the Tab order but are disabled before the first
    // roll.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("picDice_5"));
    // Tab walks on over the stops that can take the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab runs through the dice downwards, from 5 to 4.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString("picDice_4"));
}

void LayoutTest::fileMenuAndSwitchedOffOptions()
{
    TestWindow t;
    const QList<QAction*> bar = t.window.menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->text(), QString("&File"));
    QCOMPARE(bar[1]->text(), QString("&Options"));

    const QList<QAction*> file = bar[0]->menu()->actions();
    // The separator counts as an action, so two entries and a line make three.
    QCOMPARE(file.size(), 3);
    QCOMPARE(file[0]->text(), QString("&New Game"));
    QCOMPARE(file[0]->shortcut(), QKeySequence(Qt::Key_F2));
    QVERIFY(file[1]->isSeparator());
    QCOMPARE(file[2]->text(), QString("E&xit Game"));

    // Shut at the top, hidden below: no entry of the branch can be chosen.
    QAction* options = bar[1];
    QVERIFY(options->isVisible() && !options->isEnabled());
    // actions() lists hidden entries as well, so the branch can be checked although nobody can
    // open it.
    const QList<QAction*> branch = options->menu()->actions();
    QCOMPARE(branch.size(), 1);
    QCOMPARE(branch[0]->text(), QString("&Bonus Pentaro"));
    QVERIFY(!branch[0]->isVisible());
    const QList<QAction*> choices = branch[0]->menu()->actions();
    QCOMPARE(choices.size(), 3);
    QCOMPARE(choices[0]->text(), QString("&Not allowed"));
    QCOMPARE(choices[1]->text(), QString("&Three per game"));
    QCOMPARE(choices[2]->text(), QString("&Unlimited"));
    // Three per game is the choice in force although the menu cannot change it.
    QVERIFY(!choices[0]->isChecked() && choices[1]->isChecked() && !choices[2]->isChecked());

    // The fake just notes that the program was asked to end, so the test carries on and can look
    // at it.
    file[2]->trigger();
    QVERIFY(t.fake.programEnd.ended);
}

void LayoutTest::accessibleNamesSayWhatEachIs()
{
    TestWindow t;
    auto name = [&](const char* element) {
        return QAccessible::queryAccessibleInterface(t.w(element))->text(QAccessible::Name);
    };
    QCOMPARE(name("chkHold_3"), QString("Hold die 3"));
    QCOMPARE(name("chkScore_6"), QString("3 of a kind"));
    QCOMPARE(name("lblScore_12"), QString("Chance score"));
    QCOMPARE(name("lblTopSubScore"), QString("Upper Sub Total, 0"));
    QCOMPARE(name("lblTotalScore"), QString("Grand Total, 0"));
    QCOMPARE(name("txtHighName2"), QString("High score name"));
    QCOMPARE(name("txtHighScore"), QString("High score"));
    QCOMPARE(name("picDice_2"), QString("Die 2"));
    QCOMPARE(Announcer::Says(t.w("picDice_2")), QString("blank"));
}

// The caption keeps its designed wording; the number in it is the rule's:
// scores are whole, so "> 62" is "at least 63".
void LayoutTest::bonusCaptionNamesTheRulesThreshold()
{
    TestWindow t;
    auto* label = qobject_cast<QLabel*>(t.w("Label2"));
    QVERIFY(label);
    // Anchored at both ends, so the whole caption has to match; the digits are captured for the
    // comparison, where 62 + 1 must equal the threshold.
    const QRegularExpressionMatch m = QRegularExpression("^Bonus \\(if Sub Total > (\\d+)\\)$").match(label->text());
    QVERIFY2(m.hasMatch(), qPrintable(label->text()));
    QCOMPARE(m.captured(1).toDouble() + 1, UpperBonusThreshold);
}

// The rectangles of the table, the sheet's rows with their neighbours (the
// bonus toggle, the captions, the totals), against each other and against
// the window: a row added or moved cannot cover another element unseen.
void LayoutTest::noTwoElementsShareAPlace()
{
    // The one pair that shares its place by design: the two name boxes, of
    // which the game shows one at a time.
    const QSet<QString> sharing[] = {{"txtHighName1", "txtHighName2"}};
    const QRect window(0, 0, ClientWidth, ClientHeight);
    const auto twips = [](const ElementRow& e) { return QRect(e.left, e.top, e.width, e.height); };
    const std::vector<ElementRow>& table = ElementTable();
    QStringList faults;
    for (auto a = table.begin(); a != table.end(); ++a) {
        if (!window.contains(twips(*a)))
            faults << a->name + " stands outside the window";
        for (auto b = a + 1; b != table.end(); ++b)
            if (twips(*a).intersects(twips(*b)) &&
                !std::count(std::begin(sharing), std::end(sharing), QSet<QString>{a->name, b->name}))
                faults << a->name + " overlaps " + b->name;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
