// The window against its design, written out here number by number and word by
// word. The layout table is deliberately not read: a wrong rectangle, caption,
// font, tab stop or colour in it must fail here, where the other window tests
// would compare the table with itself.
#include "DieBoxWidget.h"
#include "DieFaces.h"
#include "TestWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// What IsKind can tell apart at run time. Toggle and Button are both QPushButton and differ in
// being checkable; Caption and Cell are both QLabel and differ in filling their own background.
enum class Kind { Toggle, Button, Caption, Cell, Line, Multi, Die };
// Bit flags in an unscoped enum, so that they pass as unsigned and are tested with &: a style of 3
// would be bold and underlined at once.
enum Style : unsigned { Plain = 0, Bold = 1, Underline = 2 };
enum class Align { Left, Right, Centre };

// One element of the design. D fills it by position, so the order of the fields must stay in step
// with the return statement there.
struct Designed {
    const char* name;
    Kind kind;
    const char* caption;          // nullptr: set by the game, not by the design
    int left, top, width, height; // twips
    double points;
    unsigned style;
    Align align;
    bool disabled, hidden;
};

// The defaults are the commonest look: 8.25 points, plain, left-aligned, enabled and shown. An
// entry spells out just what departs from it, up to the last argument it needs.
constexpr Designed D(const char* n, Kind k, const char* c, int l, int t, int w, int h, double pt = 8.25,
                     unsigned s = Plain, Align a = Align::Left, bool disabled = false, bool hidden = false)
{
    return {n, k, c, l, t, w, h, pt, s, a, disabled, hidden};
}
// A score row is expected disabled, since the test looks at the window before any roll has been
// made.
constexpr Designed Row(const char* n, const char* c, int l, int t, int w)
{
    return D(n, Kind::Toggle, c, l, t, w, 255, 8.25, Plain, Align::Centre, true);
}
// 465 by 195 twips is 31 by 13 pixels. The caption may be "", which demands an empty text, unlike
// nullptr, which skips the caption check.
constexpr Designed Cell(const char* n, const char* c, int l, int t)
{
    return D(n, Kind::Cell, c, l, t, 465, 195, 8.25, Bold, Align::Centre);
}
// Same width as a die, 495 twips or 33 pixels. Lefts are given one by one because they do not all
// match the die above: the fifth is at 3960 (pixel 264), its die at 3930 (pixel 262).
constexpr Designed Hold(const char* n, int l)
{
    return D(n, Kind::Toggle, "Hold", l, 1740, 495, 315, 8.25, Plain, Align::Centre, true);
}
// 495 twips is 33 pixels, the side of a die face at normal density, so the face fills the box
// exactly.
constexpr Designed Die(const char* n, int l) { return D(n, Kind::Die, nullptr, l, 1200, 495, 495); }
// Right-aligned unless told otherwise. The alignment also picks which edge of a caption
// everyElementAsDesigned pins, so it matters for the position as well as for the text.
constexpr Designed Label(const char* n, const char* c, int l, int t, int w, int h, double pt = 8.25, unsigned s = Plain,
                         Align a = Align::Right)
{
    return D(n, Kind::Caption, c, l, t, w, h, pt, s, a);
}

// clang-format off
// Every element, in the order the window builds (and so stacks) them. The
// high-score box stands where the first game moves it: 1080 + 3735 + 80.
constexpr Designed Window[] = {
    D("txtHighName2", Kind::Line, nullptr, 1080, 0, 3735, 315),
    D("txtHighScore", Kind::Line, nullptr, 4895, 0, 375, 285),
    D("txtHighName1", Kind::Multi, nullptr, 1080, 0, 3735, 555),
    D("cmdRoll", Kind::Button, "Roll [3]", 1500, 600, 2775, 495, 9.75, Underline, Align::Centre),
    Die("picDice_1", 1230), Die("picDice_2", 1905), Die("picDice_3", 2580), Die("picDice_4", 3255),
    Die("picDice_5", 3930),
    D("cmdSetScore", Kind::Button, "Set Score", 1200, 2220, 3255, 375, 8.25, Plain, Align::Centre, true),
    D("chkBonusPentaro", Kind::Toggle, "Bonus Pentaro", 2760, 4500, 1755, 255, 8.25, Plain, Align::Centre, false,
      true),
    Row("chkScore_12", "Chance", 2760, 4800, 1155),
    Row("chkScore_11", "Pentaro", 2760, 4200, 1155),
    Row("chkScore_10", "Large Straight", 2760, 3900, 1155),
    Row("chkScore_9", "Small Straight", 2760, 3600, 1155),
    Row("chkScore_8", "Full house", 2760, 3300, 1155),
    Row("chkScore_7", "4 of a kind", 2760, 3000, 1155),
    Row("chkScore_6", "3 of a kind", 2760, 2700, 1155),
    Row("chkScore_5", "6's", 1200, 4200, 855),
    Row("chkScore_4", "5's", 1200, 3900, 855),
    Row("chkScore_3", "4's", 1200, 3600, 855),
    Row("chkScore_2", "3's", 1200, 3300, 855),
    Row("chkScore_1", "2's", 1200, 3000, 855),
    Row("chkScore_0", "1's", 1200, 2700, 855),
    Hold("chkHold_5", 3960), Hold("chkHold_4", 3255), Hold("chkHold_3", 2580), Hold("chkHold_2", 1905),
    Hold("chkHold_1", 1230),
    Label("Label6", "High Score", 60, 60, 960, 195, 8.25, Bold, Align::Left),
    Label("Label5", "Grand Total", 600, 5640, 2565, 555, 24),
    Label("Label4", "Lower Total", 3060, 5160, 840, 195),
    Label("Label3", "Upper Total", 1215, 5160, 840, 195),
    Label("Label2", "Bonus (if Sub Total > 62)", 300, 4860, 1755, 195),
    Label("Label1", "Upper Sub Total", 885, 4560, 1170, 195),
    D("lblTotalScore", Kind::Cell, "0", 3300, 5700, 1305, 495, 24, Bold, Align::Centre),
    Cell("lblBottomScore", "0", 4020, 5160),
    Cell("lblTopScore", "0", 2160, 5160),
    Cell("lblBonusScore", "0", 2160, 4860),
    Cell("lblTopSubScore", "0", 2160, 4560),
    Cell("lblScore_12", "", 4020, 4860),
    Cell("lblScore_11", "", 4020, 4260),
    Cell("lblScore_9", "", 4020, 3630),
    Cell("lblScore_8", "", 4020, 3330),
    Cell("lblScore_10", "", 4020, 3945),
    Cell("lblScore_7", "", 4020, 3015),
    Cell("lblScore_6", "", 4020, 2700),
    Cell("lblScore_5", "", 2160, 4260),
    Cell("lblScore_3", "", 2160, 3630),
    Cell("lblScore_2", "", 2160, 3330),
    Cell("lblScore_4", "", 2160, 3945),
    Cell("lblScore_1", "", 2160, 3015),
    Cell("lblScore_0", "", 2160, 2700),
};

// The round is written from chkHold_1, where tabRoundAsDesigned starts its walk. Disabled and
// hidden controls are listed too, because they keep their place in Qt's focus chain.
const char* const DesignedTabOrder[] = {
    "chkHold_1",  "chkHold_2",   "chkHold_3",   "chkHold_4",      "chkHold_5",
    "chkScore_0", "chkScore_1",  "chkScore_2",  "chkScore_3",     "chkScore_4",
    "chkScore_5", "chkScore_6",  "chkScore_7",  "chkScore_8",     "chkScore_9",
    "chkScore_10", "chkScore_11", "chkScore_12", "chkBonusPentaro", "cmdSetScore",
    "picDice_5",  "picDice_4",   "picDice_3",   "picDice_2",      "picDice_1",
    "cmdRoll",    "txtHighName1", "txtHighScore", "txtHighName2",
};

// The classic text-mode palette, entry by entry.
constexpr int Palette[16][3] = {
    {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},   // 0-3
    {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192}, // 4-7
    {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},   // 8-11
    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}, // 12-15
};
// clang-format on

// 15 twips a pixel; the one Left that is not a whole pixel (4895) goes to the nearest.
int Px(int twips) { return qRound(twips / 15.0); }
// Position and size are rounded separately. For txtHighScore 4895 / 15 = 326.33 gives x = 326,
// while its width of 375 gives 25 exactly.
QRect PixelsOf(const Designed& d) { return {Px(d.left), Px(d.top), Px(d.width), Px(d.height)}; }
// Points to pixels at 96 dots an inch: 8.25 * 96 / 72 = 11, and likewise 13 and 32. Comparing
// doubles with == works here because all three sizes are exact in binary. A new size in the design
// needs its own case.
int PixelSize(double points) { return points == 8.25 ? 11 : points == 9.75 ? 13 : points == 24 ? 32 : -1; }

// Checks behaviour along with class: a label that lost its background fill is no longer a Cell,
// and a text box that became editable is no longer a Line or Multi. A cast to the wrong class
// gives null and so false.
bool IsKind(QWidget* w, Kind kind)
{
    auto* button = qobject_cast<QPushButton*>(w);
    auto* label = qobject_cast<QLabel*>(w);
    switch (kind) {
    case Kind::Toggle: return button && button->isCheckable();
    case Kind::Button: return button && !button->isCheckable();
    case Kind::Caption: return label && !label->autoFillBackground();
    case Kind::Cell: return label && label->autoFillBackground();
    case Kind::Line: return qobject_cast<QLineEdit*>(w) && qobject_cast<QLineEdit*>(w)->isReadOnly();
    case Kind::Multi: return qobject_cast<QPlainTextEdit*>(w) && qobject_cast<QPlainTextEdit*>(w)->isReadOnly();
    case Kind::Die: return qobject_cast<DieBoxWidget*>(w);
    }
    // Reached just for a value outside the enum. The switch has no default, which lets the
    // compiler warn when a new Kind is not handled.
    return false;
}

// Called for elements with a designed caption, which are buttons and labels. Other widgets give an
// empty string.
QString CaptionOf(QWidget* w)
{
    if (auto* button = qobject_cast<QPushButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    return {};
}

} // namespace

class DesignedLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void everyElementAsDesigned_data();
    void everyElementAsDesigned();
    void elementsAreStackedInTheirBuildOrder();
    void tabRoundAsDesigned();
    void paletteEntriesAsDesigned();
    void sheetTakesEachColourItCanDraw_data();
    void sheetTakesEachColourItCanDraw();
    void redIsDrawnAgain();
};

// Passes the index into Window instead of the entry itself, as a test column needs a type known to
// Qt's meta-type system. The element's name becomes the row's tag, so a failure says which element
// is wrong.
void DesignedLayoutTest::everyElementAsDesigned_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(Window)); ++i)
        QTest::newRow(Window[i].name) << i;
}

void DesignedLayoutTest::everyElementAsDesigned()
{
    QFETCH(int, row);
    const Designed& d = Window[row];
    TestWindow t;
    QWidget* w = t.w(d.name);
    QVERIFY2(w, "no widget of that name");
    QCOMPARE(w->parentWidget(), t.window.client());
    QVERIFY2(IsKind(w, d.kind), qPrintable(w->metaObject()->className()));

    const QRect designed = PixelsOf(d);
    if (d.kind == Kind::Caption) {
        // Sized to its text in the font it draws with; it keeps its top and the
        // edge its alignment hangs on, so the captions stay flush with the sheet.
        QCOMPARE(w->y(), designed.y());
        QCOMPARE(w->width(), QFontMetrics(w->font()).horizontalAdvance(QString::fromUtf8(d.caption)));
        if (d.align == Align::Right)
            QCOMPARE(w->geometry().right(), designed.right());
        else
            QCOMPARE(w->x(), designed.x());
    } else {
        QCOMPARE(w->geometry(), designed);
    }
    if (d.kind == Kind::Die) // at 96 dpi a shown face covers the whole box
        QCOMPARE(w->size(), DieFace(1).size());

    if (d.caption)
        QCOMPARE(CaptionOf(w), QString::fromUtf8(d.caption));
    const QFont f = w->font();
    QCOMPARE(f.family(), QString("MS Sans Serif"));
    QCOMPARE(f.pixelSize(), PixelSize(d.points));
    QCOMPARE(f.bold(), bool(d.style & Bold));
    QCOMPARE(f.underline(), bool(d.style & Underline));
    QCOMPARE(f.italic(), false);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const Qt::Alignment h = label->alignment() & Qt::AlignHorizontal_Mask;
        QCOMPARE(h, d.align == Align::Left    ? Qt::Alignment(Qt::AlignLeft)
                    : d.align == Align::Right ? Qt::Alignment(Qt::AlignRight)
                                              : Qt::Alignment(Qt::AlignHCenter));
    }
    // As the first game leaves it: one name box is hidden, so only the rest is pinned.
    if (!QString(d.name).startsWith("txtHighName")) {
        QCOMPARE(w->isEnabled(), !d.disabled);
        QCOMPARE(w->isHidden(), d.hidden);
    }
}

// Qt keeps child widgets in stacking order, the last one on top, and raise() or lower() moves them
// in that list. Comparing the whole list therefore catches a wrong order as well as a missing or
// doubled element.
void DesignedLayoutTest::elementsAreStackedInTheirBuildOrder()
{
    TestWindow t;
    QStringList designed, built;
    for (const Designed& d : Window)
        designed << d.name;
    for (QObject* child : t.window.client()->children())
        if (designed.contains(child->objectName()))
            built << child->objectName();
    QCOMPARE(built, designed);
}

// The focus chain is a ring through the whole window, so the walk ends when it comes back to its
// first widget. A chain that never led back there would keep the loop running.
void DesignedLayoutTest::tabRoundAsDesigned()
{
    TestWindow t;
    QStringList designed;
    for (const char* name : DesignedTabOrder)
        designed << name;
    QWidget* first = t.w(designed.first());
    QVERIFY(first);
    // Every control of the window that Tab can reach, in the order it does:
    // one out of place, or one more or less, fails.
    QStringList walked;
    QWidget* w = first;
    do {
        // The chain also holds widgets outside the client area and ones Tab does not stop at; both
        // are stepped over but not recorded.
        if (w->parentWidget() == t.window.client() && (w->focusPolicy() & Qt::TabFocus))
            walked << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first);
    QCOMPARE(walked, designed);
}

void DesignedLayoutTest::paletteEntriesAsDesigned()
{
    for (int i = 0; i < 16; ++i) {
        const Color c = QBColor(i);
        QCOMPARE(QColor(RedOf(c), GreenOf(c), BlueOf(c)), QColor(Palette[i][0], Palette[i][1], Palette[i][2]));
    }
    // Ties the number to the table: entry 12 is {255, 0, 0}, so a Color carries its red in the
    // lowest byte.
    QCOMPARE(QBColor(12), Color(255)); // the red of a tentative cell
}

// Index 12 is absent because it is drawn again, which redIsDrawnAgain covers. 0 and 8 are absent
// too: the pairs built in the test reach 1 to 7 and 9 to 15.
void DesignedLayoutTest::sheetTakesEachColourItCanDraw_data()
{
    QTest::addColumn<int>("index");
    for (int index : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 15})
        QTest::newRow(qPrintable(QString::number(index))) << index;
}

namespace {
// Starts a new game in the window whose sheet draws these pairs, and gives
// the colour every cell and die box then shows, or an invalid colour when
// they disagree.
QColor NewSheet(TestWindow& t, std::initializer_list<double> draws)
{
    // Set once the window exists, so the draws are used by the new game started below and not by
    // the one the window opened with.
    t.fake.random.script = draws;
    t.fake.dialogs.answers = {AnswerYes};
    t.window.findChild<QAction*>("mnuNew")->trigger();
    // Every scripted draw must have been used. This is how redIsDrawnAgain knows that the second
    // pair was really taken, since leftover draws give an invalid colour, which matches no
    // designed one.
    if (!t.fake.random.script.empty())
        return {};
    QColor seen;
    for (QLabel* cell : t.window.client()->findChildren<QLabel*>()) {
        // Captions have no fill of their own and say nothing about the sheet's colour.
        if (!cell->autoFillBackground())
            continue;
        const QColor c = cell->palette().color(QPalette::Window);
        // seen starts out invalid, so the first cell sets the colour and the later ones must
        // repeat it.
        if (seen.isValid() && c != seen)
            return {};
        seen = c;
    }
    for (DieBoxWidget* die : t.window.client()->findChildren<DieBoxWidget*>())
        if (die->backColor() != seen)
            return {};
    return seen;
}
} // namespace

void DesignedLayoutTest::sheetTakesEachColourItCanDraw()
{
    QFETCH(int, index);
    TestWindow t;
    // The first draw picks the half of the palette, the second one of seven steps. Index 14 gives
    // 0.75 and (13 % 8 + 0.5) / 7 = 5.5 / 7: step 5, plus 1, plus 8. Index 6 has the same second
    // draw with 0.25. The added 0.5 aims at the middle of a step, so rounding cannot tip it into
    // the next.
    const double r1 = index > 8 ? 0.75 : 0.25, r2 = ((index - 1) % 8 + 0.5) / 7.0;
    QCOMPARE(NewSheet(t, {r1, r2}), QColor(Palette[index][0], Palette[index][1], Palette[index][2]));
}

// Needs four draws where the other sheets need two. The second pair has a low first draw and step
// 2, hence 2 + 1 = 3, the {0, 128, 128} of the palette.
void DesignedLayoutTest::redIsDrawnAgain()
{
    TestWindow t;
    // 0.75 and 0.5 form 12, the red of a tentative cell: the next pair (3) stands.
    QCOMPARE(NewSheet(t, {0.75, 0.5, 0.25, 2.5 / 7}), QColor(0, 128, 128));
}

QTEST_MAIN(DesignedLayoutTest)
#include "DesignedLayoutTest.moc"
