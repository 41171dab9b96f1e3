// Draws the small hicolor icons from the icon's pixel maps, each size a map
// as it is or centred on a transparent square, so that no pixel is ever
// blended. The larger sizes are rendered from the scalable drawing instead.
// Usage: make_icons OUTPUT_FOLDER APP_ID
#include "Icon.h"

#include <QDir>

#include <array>
#include <cstdio>

namespace {
struct IconSize {
    int size;
    bool fromLarge; // the 32 px map, else the 16 px one
};
constexpr std::array<IconSize, 4> Sizes{{{16, false}, {22, false}, {24, false}, {32, true}}};

QImage Draw(const QImage& map, int size)
{
    if (size % map.width() == 0)
        return map.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation); // nearest pixel
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    const int offset = (size - map.width()) / 2;
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            square.setPixel(offset + x, offset + y, map.pixel(x, y));
    return square;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER APP_ID\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString appId = QString::fromLocal8Bit(argv[2]);
    for (const IconSize& s : Sizes) {
        const QImage image = Draw(s.fromLarge ? PentaroIconImage32() : PentaroIconImage16(), s.size);
        const QString folder = QString("%1/%2x%2/apps").arg(root).arg(s.size);
        const QString file = folder + "/" + appId + ".png";
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
