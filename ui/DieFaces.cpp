/*
 * Draws a die face in one of two ways: pixel by pixel at the designed size, or with QPainter on a
 * denser screen. Both share the colours and pip places, and both paint nested squares from the
 * outside in, each leaving a rim of the one before, so the order of the fills matters. A count
 * outside 1 to 6 gives a null image.
 */
#include "DieFaces.h"

#include <QColor>
#include <QPainter>
#include <QtMath>
#include <array>
#include <vector>

namespace {

constexpr QRgb Frame = qRgb(128, 128, 128);
constexpr QRgb Band = qRgb(192, 192, 192);
constexpr QRgb Face = qRgb(255, 255, 255);
constexpr QRgb Ring = qRgb(219, 219, 219);
constexpr QRgb Pip = qRgb(0, 0, 0);

// The top-left corner of a pip's 6 x 6 cell, not its centre.
struct Place {
    int x, y;
};
constexpr Place TL{5, 5}, TR{22, 5}, ML{5, 14}, MR{22, 14}, BL{5, 22}, BR{22, 22}, C{14, 13};
// Two and three run from bottom left to top right.
const std::array<std::vector<Place>, 7> Layouts{{
    {},
    {C},
    {TR, BL},
    {TR, C, BL},
    {TL, TR, BL, BR},
    {TL, TR, C, BL, BR},
    {TL, TR, ML, MR, BL, BR},
}};

// Filled columns [from, to] of each row of the 6 x 6 pip cell: a rounded blob.
constexpr std::array<std::array<int, 2>, 6> PipRows{{{2, 3}, {1, 4}, {0, 5}, {0, 5}, {1, 4}, {2, 3}}};

// Both corners are inclusive.
void FillRect(QImage& img, int x0, int y0, int x1, int y1, QRgb c)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            img.setPixel(x, y, c);
}

void DrawPip(QImage& img, Place p)
{
    for (int row = 0; row < 6; ++row)
        for (int col = PipRows[row][0]; col <= PipRows[row][1]; ++col)
            img.setPixel(p.x + col, p.y + row, Pip);
}

} // namespace

QImage DieFace(int pips)
{
    if (pips < 1 || pips > 6)
        return {};
    constexpr int Last = DieFaceSize - 1;
    QImage img(DieFaceSize, DieFaceSize, QImage::Format_RGB32);
    img.fill(Frame);
    FillRect(img, 1, 1, Last - 1, Last - 1, Band);
    // A single pip gets one extra grey rim, a pixel wide, inside the band.
    FillRect(img, 3, 3, Last - 3, Last - 3, pips == 1 ? Ring : Face);
    if (pips == 1)
        FillRect(img, 4, 4, Last - 4, Last - 4, Face);

    for (Place p : Layouts[std::size_t(pips)])
        DrawPip(img, p);
    return img;
}

QImage DieFace(int pips, qreal devicePixelRatio)
{
    if (pips < 1 || pips > 6)
        return {};
    if (devicePixelRatio <= 1)
        return DieFace(pips);
    // Each ring edge on the device pixel nearest its designed place.
    const int size = qCeil(DieFaceSize * devicePixelRatio);
    // At 1.5 the image is 50 pixels wide, at(1) is 2 and at(32) is 48, so square(1) covers 2 to 47
    // and leaves two frame pixels on each side. The -1 is there because QRect includes its second
    // corner.
    const auto at = [&](int logical) { return qRound(logical * devicePixelRatio); };
    const auto square = [&](int inset) {
        return QRect(QPoint(at(inset), at(inset)), QPoint(at(DieFaceSize - inset) - 1, at(DieFaceSize - inset) - 1));
    };
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Frame);
    {
        QPainter p(&img);
        p.fillRect(square(1), QColor(Band));
        p.fillRect(square(3), QColor(pips == 1 ? Ring : Face));
        if (pips == 1)
            p.fillRect(square(4), QColor(Face));
        // A pip is its 6 x 6 cell's disc, smoothed at its rim.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(Pip));
        const qreal radius = 3 * devicePixelRatio;
        // Adding 3 moves from the cell's corner to its centre: at 2, the middle pip is centred on
        // (34, 32) with radius 6.
        for (Place place : Layouts[std::size_t(pips)])
            p.drawEllipse(QPointF((place.x + 3) * devicePixelRatio, (place.y + 3) * devicePixelRatio), radius, radius);
    }
    // Set after painting, because a painter on an image that already had this ratio would scale
    // the coordinates a second time.
    img.setDevicePixelRatio(devicePixelRatio);
    return img;
}
