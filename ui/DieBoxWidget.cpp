#include "DieBoxWidget.h"

#include "DieFaces.h"

#include <QPainter>

#include <array>

DieBoxWidget::DieBoxWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted below
}

void DieBoxWidget::setFace(int pips)
{
    if (pips == m_pips)
        return;
    // Drawn once: a roll changes faces up to fifty times. The null image at
    // index 0 stands for no face.
    static const std::array<QImage, 7> faces = [] {
        std::array<QImage, 7> all;
        for (int n = 1; n <= 6; ++n)
            all[std::size_t(n)] = DieFace(n);
        return all;
    }();
    m_pips = pips;
    m_image = pips >= 1 && pips <= 6 ? faces[std::size_t(pips)] : QImage();
    update();
}

void DieBoxWidget::setBackColor(const QColor& color)
{
    if (color == m_back)
        return;
    m_back = color;
    update();
}

QSize DieBoxWidget::sizeHint() const { return {DieFaceSize, DieFaceSize}; }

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
