#include "DieBoxWidget.h"

#include "DieFaces.h"

#include <QPainter>

DieBoxWidget::DieBoxWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted below
}

void DieBoxWidget::setFace(int pips)
{
    if (pips == m_pips)
        return;
    m_pips = pips;
    m_image = DieFace(pips);
    update();
}

void DieBoxWidget::setBackColor(const QColor& color)
{
    if (color == m_back)
        return;
    m_back = color;
    update();
}

QSize DieBoxWidget::sizeHint() const
{
    return {DieFaceSize, DieFaceSize};
}

void DieBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_back);
    if (m_image.isNull())
        return;
    // Nearest neighbour: at 150 % some pixels double, none blend.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(0, 0, DieFaceSize, DieFaceSize), m_image);
}
