#pragma once
// The die faces as designed, told in logical pixels, for checking a face
// drawn at any density: each device pixel may take only the colours of the
// parts of the design its square covers, and grey only where it covers a
// pip's rim.

#include <QImage>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace FaceOracle {

constexpr QRgb Frame = qRgb(128, 128, 128);
constexpr QRgb Band = qRgb(192, 192, 192);
constexpr QRgb Ring = qRgb(219, 219, 219);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Black = qRgb(0, 0, 0);

struct Centre {
    double x, y;
};
// The centre of each pip's 6 x 6 cell: the cell's top-left corner plus 3.
inline std::vector<Centre> PipCentres(int pips)
{
    const Centre TL{8, 8}, TR{25, 8}, ML{8, 17}, MR{25, 17}, BL{8, 25}, BR{25, 25}, C{17, 16};
    switch (pips) {
    case 1: return {C};
    case 2: return {TR, BL};
    case 3: return {TR, C, BL};
    case 4: return {TL, TR, BL, BR};
    case 5: return {TL, TR, C, BL, BR};
    case 6: return {TL, TR, ML, MR, BL, BR};
    }
    return {};
}

// The designed colour at a logical point of the 33 x 33 face; a pip is the
// disc of its cell.
inline QRgb ColourAt(int pips, double x, double y)
{
    if (x < 1 || y < 1 || x >= 32 || y >= 32)
        return Frame;
    if (x < 3 || y < 3 || x >= 30 || y >= 30)
        return Band;
    if (pips == 1 && (x < 4 || y < 4 || x >= 29 || y >= 29))
        return Ring;
    for (Centre c : PipCentres(pips))
        if (std::hypot(x - c.x, y - c.y) < 3)
            return Black;
    return White;
}

// How far the point is from the rim of the nearest pip, in logical pixels.
inline double FromRim(int pips, double x, double y)
{
    double nearest = 1e9;
    for (Centre c : PipCentres(pips))
        nearest = std::min(nearest, std::abs(std::hypot(x - c.x, y - c.y) - 3));
    return nearest;
}

// Empty when every device pixel of `face` (its top-left 33 x 33 logical
// pixels at `ratio` device pixels each) is as the design allows; else the
// first one that is not. A pixel within half a device pixel of a pip's rim
// may be a grey between black and white: smoothing only estimates how much
// of it the disc covers.
inline QString Mismatch(const QImage& face, int pips, double ratio)
{
    const int size = int(std::ceil(33 * ratio));
    constexpr int Steps = 8; // samples across a device pixel
    for (int Y = 0; Y < size; ++Y)
        for (int X = 0; X < size; ++X) {
            QSet<QRgb> covered;
            bool nearRim = false;
            for (int j = 0; j < Steps; ++j)
                for (int i = 0; i < Steps; ++i) {
                    const double x = (X + (i + 0.5) / Steps) / ratio, y = (Y + (j + 0.5) / Steps) / ratio;
                    if (x < 33 && y < 33) {
                        covered.insert(ColourAt(pips, x, y));
                        nearRim = nearRim || FromRim(pips, x, y) < 0.5 / ratio;
                    }
                }
            const QRgb got = face.pixel(X, Y);
            const bool rimGrey = nearRim && got != Black && got != White && qRed(got) == qGreen(got) &&
                                 qGreen(got) == qBlue(got);
            if (!covered.contains(got) && !rimGrey)
                return QString("device pixel %1,%2 is %3").arg(X).arg(Y).arg(got, 6, 16, QChar('0'));
        }
    return {};
}

} // namespace FaceOracle
