#include "Layout.h"

#include "Dice.h"
#include "ElementsAtStart.h"
#include "ModelText.h"
#include "Rules.h"
#include "Scoring.h"

#include <QtMath>
#include <array>
#include <string_view>

QString ElementName(const char* group, int index) { return QStringLiteral("%1_%2").arg(group).arg(index); }

QRect PixelRect(int left, int top, int width, int height)
{
    return {Pixels(left), Pixels(top), Pixels(width), Pixels(height)};
}

QFont WindowFont(const FontStyle& style)
{
    static const bool substituted = [] {
        QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
        return true;
    }();
    (void)substituted;
    QFont font("MS Sans Serif");
    font.setPixelSize(qRound(style.points * 96.0 / 72.0));
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    return font;
}

namespace {

constexpr FontStyle ValueCell{8.25, true, false};
constexpr Qt::Alignment CellAlign = Qt::AlignHCenter | Qt::AlignTop;
constexpr Qt::Alignment CaptionRight = Qt::AlignRight | Qt::AlignTop;

QString CategoryCaption(int i) { return ToQString(CategoryCaptions[std::size_t(i)]); }
// The caption says the rule's threshold; scores are whole, so "> 62" is "at least 63".
QString UpperBonusCaption() { return QStringLiteral("Bonus (if Sub Total > %1)").arg(UpperBonusThreshold - 1); }
// Cells drift downwards against their toggles by up to 60 twips.
constexpr std::array<int, 6> CellTops{2700, 3015, 3330, 3630, 3945, 4260};
constexpr std::array<int, 6> DieLefts{0, 1230, 1905, 2580, 3255, 3930};
constexpr std::array<int, 6> HoldLefts{0, 1230, 1905, 2580, 3255, 3960};

// The upper section stands in the left column, the lower in the right.
bool IsUpper(int i) { return i <= Row::Sixes; }
int RowLeft(int i) { return IsUpper(i) ? 1200 : 2760; }
int RowTop(int i) { return i == Row::Chance ? 4800 : 2700 + 300 * (i % 6); }
int CellLeft(int i) { return IsUpper(i) ? 2160 : 4020; }
int CellTop(int i) { return i == Row::Chance ? 4860 : CellTops[std::size_t(i % 6)]; }

// One maker per kind, so each row of the table reads like the window's design.
// A box without a caption: a text box or a die box.
ElementRow Box(QString name, ElementKind kind, int l, int t, int w, int h, QString role)
{
    return {.name = name,
            .kind = kind,
            .caption = "",
            .left = l,
            .top = t,
            .width = w,
            .height = h,
            .accessibleName = role};
}
// A text box where the model places it.
ElementRow Box(QString name, ElementKind kind, const ElementsAtStart::Rect& r, QString role)
{
    return Box(name, kind, r.Left, r.Top, r.Width, r.Height, role);
}
// Buttons and toggles take their caption and state from the model's elements as built.
ElementRow Button(QString name, const ElementsAtStart::Button& built, int l, int t, int w, int h, FontStyle font)
{
    return {.name = name,
            .kind = ElementKind::PushButton,
            .caption = ToQString(built.Caption),
            .left = l,
            .top = t,
            .width = w,
            .height = h,
            .font = font,
            .align = Qt::AlignCenter,
            .disabled = !built.Enabled,
            .hidden = !built.Visible};
}
// A toggle is a button that stays down, in the plain font, with a name for assistive tools.
ElementRow Toggle(QString name, const ElementsAtStart::Button& built, int l, int t, int w, int h, QString role)
{
    ElementRow row = Button(name, built, l, t, w, h, {});
    row.kind = ElementKind::Toggle;
    row.accessibleName = role;
    return row;
}
ElementRow Caption(QString name, QString caption, int l, int t, int w, int h, FontStyle font, Qt::Alignment align)
{
    return {.name = name,
            .kind = ElementKind::StaticLabel,
            .caption = caption,
            .left = l,
            .top = t,
            .width = w,
            .height = h,
            .font = font,
            .align = align,
            .sizedToText = true};
}
ElementRow Cell(QString name, QString caption, int l, int t, int w, int h, FontStyle font, QString role)
{
    return {.name = name,
            .kind = ElementKind::Cell,
            .caption = caption,
            .left = l,
            .top = t,
            .width = w,
            .height = h,
            .font = font,
            .align = CellAlign,
            .accessibleName = role};
}

std::vector<ElementRow> BuildTable()
{
    using K = ElementKind;
    std::vector<ElementRow> t;
    t.push_back(Box("txtHighName2", K::TextLine, ElementsAtStart::txtHighName2, "High score name"));
    t.push_back(Box("txtHighScore", K::TextLine, ElementsAtStart::txtHighScore, "High score"));
    t.push_back(Box("txtHighName1", K::TextMulti, ElementsAtStart::txtHighName1, "High score name"));
    t.push_back(Button("cmdRoll", ElementsAtStart::cmdRoll, 1500, 600, 2775, 495, {9.75, false, true}));
    for (int k = FirstDie; k <= LastDie; ++k)
        t.push_back(Box(ElementName("picDice", k), K::DieBox, DieLefts[std::size_t(k)], 1200, 495, 495,
                        QStringLiteral("Die %1").arg(k)));
    t.push_back(Button("cmdSetScore", ElementsAtStart::cmdSetScore, 1200, 2220, 3255, 375, {}));
    t.push_back(Toggle("chkBonusPentaro", ElementsAtStart::chkBonusPentaro, 2760, 4500, 1755, 255, "Bonus Pentaro"));
    for (int i = CategoryCount - 1; i >= Row::Ones; --i)
        t.push_back(Toggle(ElementName("chkScore", i), ElementsAtStart::chkScore(i), RowLeft(i), RowTop(i),
                           IsUpper(i) ? 855 : 1155, 255, CategoryCaption(i)));
    for (int k = LastDie; k >= FirstDie; --k)
        t.push_back(Toggle(ElementName("chkHold", k), ElementsAtStart::chkHold, HoldLefts[std::size_t(k)], 1740, 495,
                           315, QStringLiteral("Hold die %1").arg(k)));
    t.push_back(Caption("Label6", "High Score", 60, 60, 960, 195, {8.25, true, false}, Qt::AlignLeft | Qt::AlignTop));
    t.push_back(Caption("Label5", "Grand Total", 600, 5640, 2565, 555, {24}, CaptionRight));
    t.push_back(Caption("Label4", "Lower Total", 3060, 5160, 840, 195, {}, CaptionRight));
    t.push_back(Caption("Label3", "Upper Total", 1215, 5160, 840, 195, {}, CaptionRight));
    t.push_back(Caption("Label2", UpperBonusCaption(), 300, 4860, 1755, 195, {}, CaptionRight));
    t.push_back(Caption("Label1", "Upper Sub Total", 885, 4560, 1170, 195, {}, CaptionRight));
    const QString total = ToQString(ElementsAtStart::TotalCaption);
    t.push_back(Cell("lblTotalScore", total, 3300, 5700, 1305, 495, {24, true, false}, "Grand Total"));
    t.push_back(Cell("lblBottomScore", total, 4020, 5160, 465, 195, ValueCell, "Lower Total"));
    t.push_back(Cell("lblTopScore", total, 2160, 5160, 465, 195, ValueCell, "Upper Total"));
    t.push_back(Cell("lblBonusScore", total, 2160, 4860, 465, 195, ValueCell, "Upper Bonus"));
    t.push_back(Cell("lblTopSubScore", total, 2160, 4560, 465, 195, ValueCell, "Upper Sub Total"));
    for (int i : {12, 11, 9, 8, 10, 7, 6, 5, 3, 2, 4, 1, 0})
        t.push_back(Cell(ElementName("lblScore", i), "", CellLeft(i), CellTop(i), 465, 195, ValueCell,
                         QStringLiteral("%1 score").arg(CategoryCaption(i))));
    return t;
}

QStringList BuildTabOrder()
{
    QStringList order;
    for (int k = FirstDie; k <= LastDie; ++k)
        order << ElementName("chkHold", k);
    for (int i = Row::Ones; i < CategoryCount; ++i)
        order << ElementName("chkScore", i);
    order << "chkBonusPentaro"
          << "cmdSetScore";
    for (int k = LastDie; k >= FirstDie; --k)
        order << ElementName("picDice", k);
    order << "cmdRoll"
          << "txtHighName1"
          << "txtHighScore"
          << "txtHighName2";
    return order;
}

} // namespace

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
