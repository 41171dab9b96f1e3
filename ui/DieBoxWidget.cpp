#include "DieBoxWidget.h"

#include "DieFaces.h"

#include <QPainter>
#include <QRegion>

#include <map>
#include <utility>

namespace {

// Each face drawn once for each density, at 1 the designed pixels: a roll
// repaints up to fifty faces.
const QImage& FaceAt(int pips, qreal devicePixelRatio)
{
    static std::map<std::pair<int, int>, QImage> drawn;
    const std::pair<int, int> key{pips, qRound(devicePixelRatio * 1000)};
    auto it = drawn.find(key);
    if (it == drawn.end())
        it = drawn.emplace(key, DieFace(pips, devicePixelRatio)).first;
    return it->second;
}

// The frame stands this far around the box: a pixel of gap, then the line.
// The dice have three pixels of room below them, more elsewhere.
constexpr int RingGap = 1, RingWidth = 2, RingMargin = RingGap + RingWidth;

// The focus frame around a die box: a sibling laid over the gap, masked to
// the ring, so that it covers none of the box and takes no click.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void surround(const QRect& box)
    {
        setGeometry(box.adjusted(-RingMargin, -RingMargin, RingMargin, RingMargin));
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(RingWidth, RingWidth, -RingWidth, -RingWidth))));
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), palette().color(QPalette::Highlight)); }
};

} // namespace

DieBoxWidget::DieBoxWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted below
}

void DieBoxWidget::setFace(int pips)
{
    if (pips == m_pips)
        return;
    m_pips = pips;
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

void DieBoxWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!parentWidget())
        return;
    if (!m_focusRing)
        m_focusRing = new FocusRing(parentWidget());
    m_focusRing->setObjectName(objectName() + "_focus");
    static_cast<FocusRing*>(m_focusRing)->surround(geometry());
    m_focusRing->show();
}

void DieBoxWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_focusRing)
        m_focusRing->hide();
}

void DieBoxWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_focusRing)
        m_focusRing->hide();
}

void DieBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_back);
    if (m_pips < 1 || m_pips > 6)
        return;
    // At 1 the designed pixels; on a denser screen a face drawn for it, one
    // image pixel to a device pixel.
    const qreal ratio = p.deviceTransform().m11();
    if (ratio <= 1)
        p.drawImage(QRect(0, 0, DieFaceSize, DieFaceSize), FaceAt(m_pips, 1));
    else
        p.drawImage(QPointF(0, 0), FaceAt(m_pips, ratio));
}
