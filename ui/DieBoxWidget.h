#pragma once
// A die box: shows a face in the top-left corner, 33 x 33 logical pixels,
// the back colour everywhere else. Painted by hand: at 1 the designed
// pixels exactly, on a denser screen a face drawn for its density (QLabel and
// icons would scale the small image up). With the focus, a frame shows in
// the gap around the box, so the face's pixels stay as they are.

#include <QColor>
#include <QWidget>

class DieBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit DieBoxWidget(QWidget* parent = nullptr);

    void setFace(int pips); // 1..6; 0 (or anything else) shows only the back colour
    int face() const { return m_pips; }
    void setBackColor(const QColor& color);
    QColor backColor() const { return m_back; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_focusRing = nullptr; // made at the first focus
    int m_pips = 0;
    QColor m_back = Qt::white;
};
