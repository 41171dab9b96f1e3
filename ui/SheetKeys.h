#pragma once
// The score sheet's own keys, on top of the Tab round: Home and End go to
// its first and last open row from anywhere, the arrow keys move over its
// two columns once the focus is on it (Up and Down in a column, Left and
// Right across, all of them wrapping). Fewer keys to a row than Tab's walk
// over the dice and the record boxes.

#include <QRect>
#include <vector>

class QWidget;

// A control of the sheet that can take a press now, where it stands.
struct SheetSpot {
    QWidget* widget = nullptr;
    QRect rect;
    bool bonus = false; // the bonus toggle: Home and End go there only when no row is open
};

// Where key (a Qt::Key) takes the focus from `from` over the open spots;
// null when the key is not the sheet's there. An arrow with nowhere to go
// keeps the focus where it is (it returns from).
QWidget* SheetKeyTarget(int key, QWidget* from, const std::vector<SheetSpot>& open);
