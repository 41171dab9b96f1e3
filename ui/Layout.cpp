/*
 * Builds the two lists from which the window is made: a table of element rows and the Tab order
 * over their names. Small makers fill each row, taking start captions and states from the model's
 * elements and the score rows from the sheet's entries, and the table builder puts the rows in
 * order. Rows keep their places in twips, and PixelRect converts them when a caller asks for
 * pixels. Both lists are built at their first use and then shared unchanged. Names tie the parts
 * together, so a renamed element must be renamed in the table, the Tab order and the window's
 * lookups alike.
 */
#include "Layout.h"

#include "Dice.h"
#include "ElementsAtStart.h"
#include "ModelText.h"
#include "Rules.h"
#include "ScoreSheet.h"

#include <QtMath>
#include <array>

QString ElementName(const char* group, int index) { return QStringLiteral("%1_%2").arg(group).arg(index); }

// Each value is rounded by itself, so a right edge can land a pixel away from its own rounding:
// left 22 and width 22 give 1 + 1 = 2, while 44 twips alone give 3.
QRect PixelRect(int left, int top, int width, int height)
{
    return {Pixels(left), Pixels(top), Pixels(width), Pixels(height)};
}

QFont WindowFont(const FontStyle& style)
{
    // The static's initializer runs at the first call only, so the substitution is registered
    // once, and before the first font here is made.
    static const bool substituted = [] {
        QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
        return true;
    }();
    (void)substituted;
    QFont font("MS Sans Serif");
    // A size in pixels keeps the screen's reported density out of the result: 8.25 points give 11
    // pixels, 9.75 give 13 and 24 give 32.
    font.setPixelSize(qRound(style.points * 96.0 / 72.0));
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    return font;
}

namespace {

constexpr FontStyle ValueCell{8.25, true, false};
constexpr Qt::Alignment CellAlign = Qt::AlignHCenter | Qt::AlignTop;
constexpr Qt::Alignment CaptionRight = Qt::AlignRight | Qt::AlignTop;

// The caption says the rule's threshold; scores are whole, so "> 62" is "at least 63".
QString UpperBonusCaption() { return QStringLiteral("Bonus (if Sub Total > %1)").arg(UpperBonusThreshold - 1); }
// Indexed by die number, so slot 0 is only a filler. Dice stand 675 twips (45 pixels) apart; the
// fifth hold toggle sits 30 twips (2 pixels) right of its die, unlike the other four.
constexpr std::array<int, 6> DieLefts{0, 1230, 1905, 2580, 3255, 3930};
constexpr std::array<int, 6> HoldLefts{0, 1230, 1905, 2580, 3255, 3960};

// Every element starts from its name, kind, caption and rectangle; the makers
// below add what their kind sets besides, so each line of the table reads
// like the window's design.
ElementRow Element(QString name, ElementKind kind, QString caption, TwipRect r)
{
    // Fields not named here keep the defaults of ElementRow: the plain 8.25 point font, shown,
    // enabled, and without an accessible name.
    return {.name = name,
            .kind = kind,
            .caption = caption,
            .left = r.Left,
            .top = r.Top,
            .width = r.Width,
            .height = r.Height};
}
// A box without a caption: a text box or a die box.
ElementRow Box(QString name, ElementKind kind, TwipRect r, QString role)
{
    ElementRow e = Element(name, kind, "", r);
    e.accessibleName = role;
    return e;
}
// Buttons and toggles take their caption and state from the model's elements as built.
ElementRow Button(QString name, const ElementsAtStart::Button& built, TwipRect r, FontStyle font)
{
    ElementRow e = Element(name, ElementKind::PushButton, ToQString(built.Caption), r);
    e.font = font;
    e.align = Qt::AlignCenter;
    // The model says what is enabled and visible, the row what is not, hence the two negations.
    e.disabled = !built.Enabled;
    e.hidden = !built.Visible;
    return e;
}
// A toggle is a button that stays down, in the plain font, with a name for assistive tools.
ElementRow Toggle(QString name, const ElementsAtStart::Button& built, TwipRect r, QString role)
{
    // The empty braces stand for the default FontStyle. Button sets the kind to PushButton, so the
    // kind has to be replaced after the call.
    ElementRow e = Button(name, built, r, {});
    e.kind = ElementKind::Toggle;
    e.accessibleName = role;
    return e;
}
// With sizedToText the window measures the caption and ignores the designed width and height,
// except that a right-aligned caption keeps the designed right edge.
ElementRow Caption(QString name, QString caption, TwipRect r, FontStyle font, Qt::Alignment align)
{
    ElementRow e = Element(name, ElementKind::StaticLabel, caption, r);
    e.font = font;
    e.align = align;
    e.sizedToText = true;
    return e;
}
ElementRow Cell(QString name, QString caption, TwipRect r, FontStyle font, QString role)
{
    ElementRow e = Element(name, ElementKind::Cell, caption, r);
    e.font = font;
    e.align = CellAlign;
    e.accessibleName = role;
    return e;
}

// A row of the score sheet, its toggle and its cell, from its entry.
struct SheetElements {
    ElementRow toggle, cell;
};
// Makes both halves of a row at once; the table builder calls it twice for each entry and keeps
// one half each time, because toggles and cells belong at different places in the table. The cell
// starts empty, and its accessible name is the toggle's caption with " score" added.
SheetElements SheetRowElements(const SheetRow& row)
{
    const QString caption = ToQString(row.Caption);
    return {Toggle(ElementName("chkScore", row.Index), ElementsAtStart::chkScore(row.Index), row.Toggle, caption),
            Cell(ElementName("lblScore", row.Index), "", row.Cell, ValueCell, caption + " score")};
}

// The order of the calls is the order in which widgets are created and stacked, so moving a line
// can change what covers what. Keyboard order is set apart from it, in BuildTabOrder.
std::vector<ElementRow> BuildTable()
{
    using K = ElementKind;
    std::vector<ElementRow> t;
    t.push_back(Box("txtHighName2", K::TextLine, ElementsAtStart::txtHighName2, "High score name"));
    t.push_back(Box("txtHighScore", K::TextLine, ElementsAtStart::txtHighScore, "High score"));
    t.push_back(Box("txtHighName1", K::TextMulti, ElementsAtStart::txtHighName1, "High score name"));
    t.push_back(Button("cmdRoll", ElementsAtStart::cmdRoll, {1500, 600, 2775, 495}, {9.75, false, true}));
    // 495 twips are 33 pixels, the side of a die face, so the box fits the face exactly.
    for (int k = FirstDie; k <= LastDie; ++k)
        t.push_back(Box(ElementName("picDice", k), K::DieBox, {DieLefts[std::size_t(k)], 1200, 495, 495},
                        QStringLiteral("Die %1").arg(k)));
    t.push_back(Button("cmdSetScore", ElementsAtStart::cmdSetScore, {1200, 2220, 3255, 375}, {}));
    t.push_back(Toggle("chkBonusPentaro", ElementsAtStart::chkBonusPentaro, {2760, 4500, 1755, 255}, "Bonus Pentaro"));
    // The sheet's toggles from its last row to its first.
    for (auto row = SheetRows.rbegin(); row != SheetRows.rend(); ++row)
        t.push_back(SheetRowElements(*row).toggle);
    for (int k = LastDie; k >= FirstDie; --k)
        t.push_back(Toggle(ElementName("chkHold", k), ElementsAtStart::chkHold,
                           {HoldLefts[std::size_t(k)], 1740, 495, 315}, QStringLiteral("Hold die %1").arg(k)));
    t.push_back(Caption("Label6", "High Score", {60, 60, 960, 195}, {8.25, true, false}, Qt::AlignLeft | Qt::AlignTop));
    t.push_back(Caption("Label5", "Grand Total", {600, 5640, 2565, 555}, {24}, CaptionRight));
    t.push_back(Caption("Label4", "Lower Total", {3060, 5160, 840, 195}, {}, CaptionRight));
    // This caption and the two after it end at 2055 twips (1215 + 840, 300 + 1755, 885 + 1170), 7
    // pixels before their cells at 2160. Keep left plus width the same when changing one.
    t.push_back(Caption("Label3", "Upper Total", {1215, 5160, 840, 195}, {}, CaptionRight));
    t.push_back(Caption("Label2", UpperBonusCaption(), {300, 4860, 1755, 195}, {}, CaptionRight));
    t.push_back(Caption("Label1", "Upper Sub Total", {885, 4560, 1170, 195}, {}, CaptionRight));
    const QString total = ToQString(ElementsAtStart::TotalCaption);
    t.push_back(Cell("lblTotalScore", total, {3300, 5700, 1305, 495}, {24, true, false}, "Grand Total"));
    t.push_back(Cell("lblBottomScore", total, {4020, 5160, 465, 195}, ValueCell, "Lower Total"));
    t.push_back(Cell("lblTopScore", total, {2160, 5160, 465, 195}, ValueCell, "Upper Total"));
    t.push_back(Cell("lblBonusScore", total, {2160, 4860, 465, 195}, ValueCell, "Upper Bonus"));
    t.push_back(Cell("lblTopSubScore", total, {2160, 4560, 465, 195}, ValueCell, "Upper Sub Total"));
    // The sheet's cells in the order its entries give them.
    std::array<ElementRow, CategoryCount> cells;
    // CellBuilt is the cell's position in this run, not its score index. The values must be
    // distinct and run from 0 to CategoryCount - 1: a repeated one would overwrite a cell and
    // leave another slot as a row without a name.
    for (const SheetRow& row : SheetRows)
        cells[std::size_t(row.CellBuilt)] = SheetRowElements(row).cell;
    t.insert(t.end(), cells.begin(), cells.end());
    return t;
}

// The window looks up each name and links neighbouring widgets pairwise, so every name here must
// also be in the table.
QStringList BuildTabOrder()
{
    QStringList order;
    for (int k = FirstDie; k <= LastDie; ++k)
        order << ElementName("chkHold", k);
    for (const SheetRow& row : SheetRows)
        order << ElementName("chkScore", row.Index);
    order << "chkBonusPentaro"
          << "cmdSetScore";
    // The dice are visited from last to first, against the direction of the hold toggles above.
    for (int k = LastDie; k >= FirstDie; --k)
        order << ElementName("picDice", k);
    order << "cmdRoll"
          << "txtHighName1"
          << "txtHighScore"
          << "txtHighName2";
    return order;
}

} // namespace

// The reference stays good for the rest of the run, and the start values are read at the first
// call only.
const std::vector<ElementRow>& ElementTable()
{
    static const std::vector<ElementRow> table = BuildTable();
    return table;
}

const QStringList& TabOrder()
{
    static const QStringList order = BuildTabOrder();
    return order;
}
