#pragma once
// The window's elements as data: where each stands, in twips, what it shows
// as built, its font and how it is reached by the keyboard. MainWindow builds
// the widgets from this table; the score sheet's rows come from ScoreSheet.h.

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

inline constexpr int TwipsPerPixel = 15;
inline constexpr int ClientWidth = 5370;  // twips: 358 pixels
inline constexpr int ClientHeight = 6690; // twips: 446 pixels

// Twips to pixels at 96 dots per inch. The high-score box is moved by the
// game to a Left that is not a whole pixel; it goes to the nearest one.
inline int Pixels(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }
QRect PixelRect(int left, int top, int width, int height);

enum class ElementKind {
    Toggle, // check box drawn as a push button
    PushButton,
    StaticLabel, // transparent caption
    Cell,        // opaque score or totals cell
    TextLine,    // read-only single-line text box
    TextMulti,   // read-only multi-line text box with a horizontal scroll bar
    DieBox,
};

struct FontStyle {
    double points = 8.25;
    bool bold = false;
    bool underline = false;
};

// The widget name of an indexed model element: chkScore(3) is "chkScore_3".
QString ElementName(const char* group, int index);

struct ElementRow {
    QString name = {}; // the model element's name: chkScore(3) is "chkScore_3"
    ElementKind kind = ElementKind::StaticLabel;
    QString caption = {};
    int left = 0, top = 0, width = 0, height = 0; // twips
    FontStyle font = {};
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool sizedToText = false;
    bool disabled = false;
    bool hidden = false;
    QString accessibleName = {};

    QRect pixels() const { return PixelRect(left, top, width, height); }
};

// Every element, in the order the window builds them (and so stacks them).
const std::vector<ElementRow>& ElementTable();

// The Tab key's round, over the elements that can take the focus.
const QStringList& TabOrder();

// "MS Sans Serif" at the given size, measured as at 96 dots per inch so the
// layout does not depend on the screen's reported density. Where the family
// is missing, a free font of nearly the same metrics stands in.
QFont WindowFont(const FontStyle& style = {});
