/*
 * Works out which widget a navigation key should focus, from the positions of the spots that are
 * open now. SheetKeyTarget sorts a copy of the spots into reading order, and the helpers rely on
 * that order for first, last and ties. It only returns a widget; moving the focus is left to the
 * caller.
 */
#include "SheetKeys.h"

#include <Qt>
#include <algorithm>
#include <cstdlib>

namespace {

// The sheet read as a page: down the left column, then down the right.
bool ReadsBefore(const SheetSpot& a, const SheetSpot& b)
{
    return a.rect.left() != b.rect.left() ? a.rect.left() < b.rect.left() : a.rect.top() < b.rect.top();
}

// Home keeps the first row met, End lets each later row replace it. The bonus is the fallback when
// there is no row, and with no spots at all the result is null.
QWidget* FirstRowOrBonus(const std::vector<SheetSpot>& spots, bool fromEnd)
{
    QWidget* bonus = nullptr;
    QWidget* row = nullptr;
    for (const SheetSpot& s : spots) {
        if (s.bonus)
            bonus = s.widget;
        else if (!row || fromEnd)
            row = s.widget;
    }
    return row ? row : bonus;
}

// The next spot up or down the column, wrapping round.
QWidget* AlongColumn(const std::vector<SheetSpot>& spots, const SheetSpot& from, bool down)
{
    std::vector<const SheetSpot*> column;
    for (const SheetSpot& s : spots)
        if (s.rect.left() == from.rect.left())
            column.push_back(&s);
    const auto at = std::find_if(column.begin(), column.end(),
                                 [&](const SheetSpot* s) { return s->widget == from.widget; });
    const auto n = std::ptrdiff_t(column.size());
    // Adding n - 1 is a step back that never goes negative: with 3 spots, Up from index 0 gives (0
    // + 2) % 3 = 2, the last one. A lone spot leads to itself.
    const std::ptrdiff_t i = ((at - column.begin()) + (down ? 1 : n - 1)) % n;
    return column[std::size_t(i)]->widget;
}

// The nearest spot in the next column left or right, wrapping round; the
// upper one of two as near.
QWidget* AcrossColumns(const std::vector<SheetSpot>& spots, const SheetSpot& from, bool right)
{
    std::vector<int> lefts;
    for (const SheetSpot& s : spots)
        if (std::find(lefts.begin(), lefts.end(), s.rect.left()) == lefts.end())
            lefts.push_back(s.rect.left());
    std::sort(lefts.begin(), lefts.end());
    const auto n = std::ptrdiff_t(lefts.size());
    const std::ptrdiff_t at = std::find(lefts.begin(), lefts.end(), from.rect.left()) - lefts.begin();
    const int column = lefts[std::size_t((at + (right ? 1 : n - 1)) % n)];
    const SheetSpot* best = nullptr;
    for (const SheetSpot& s : spots) {
        if (s.rect.left() != column)
            continue;
        const int distance = std::abs(s.rect.top() - from.rect.top());
        // The strict comparison keeps the earlier spot on a tie. From top 30, spots at 20 and 40
        // are both 10 away, and the one at 20 stays because the sort put it first.
        if (!best || distance < std::abs(best->rect.top() - from.rect.top()))
            best = &s;
    }
    return best->widget;
}

} // namespace

QWidget* SheetKeyTarget(int key, QWidget* from, const std::vector<SheetSpot>& open)
{
    std::vector<SheetSpot> spots = open;
    std::sort(spots.begin(), spots.end(), ReadsBefore);
    if (key == Qt::Key_Home || key == Qt::Key_End)
        return FirstRowOrBonus(spots, key == Qt::Key_End);
    // Home and End are answered above, before the focus matters; arrows need it to be on an open
    // spot.
    const auto here = std::find_if(spots.begin(), spots.end(), [&](const SheetSpot& s) { return s.widget == from; });
    if (here == spots.end())
        return nullptr;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: return AlongColumn(spots, *here, key == Qt::Key_Down);
    case Qt::Key_Left:
    case Qt::Key_Right: return AcrossColumns(spots, *here, key == Qt::Key_Right);
    default: return nullptr;
    }
}
