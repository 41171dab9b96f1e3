// The installed icons, as the build drew them: the small ones are a pixel map
// as it is or centred on a transparent square, never blended; from 48 px up
// they are the scalable drawing rendered smooth at their size.
#include "Icon.h"

#include <QtTest>

namespace {
QString IconFile(const QString& folder, const QString& suffix)
{
    return QString("%1/icons/%2/apps/%3%4").arg(PENTARO_DIST_DIR, folder, PENTARO_APP_ID, suffix);
}

// Where the drum's parts lie on the 32 px map's grid, in its units, each a
// unit or more from any edge, so every rendered size has them at full colour.
struct Sample {
    const char* part;
    double x, y;
    QRgb color; // fully transparent stands for "nothing"
};
constexpr QRgb Nothing = qRgba(0, 0, 0, 0);
// clang-format off
constexpr Sample Samples[] = {
    {"lid centre",                 18.5,  7.5,  qRgb(128, 128, 128)},
    {"lid",                        13.0,  7.5,  qRgb(192, 192, 192)},
    {"side",                       12.5,  20.0, qRgb(0, 255, 0)},
    {"upper left blade",           15.64, 17.85, qRgb(0, 0, 0)},
    {"bottom blade",               18.5,  22.8, qRgb(0, 0, 0)},
    {"between the upper blades",   18.5,  16.2, qRgb(0, 255, 0)},
    {"outside, top left",          3.0,   3.0,  Nothing},
    {"outside, right",             30.0,  16.0, Nothing},
};
// clang-format on
} // namespace

class HicolorIconsTest : public QObject {
    Q_OBJECT
private slots:
    void everySizeIsAMapDrawnPixelForPixel_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("map"); // 16 or 32
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("offset");
        QTest::newRow("16") << 16 << 16 << 1 << 0;
        QTest::newRow("22") << 22 << 16 << 1 << 3;
        QTest::newRow("24") << 24 << 16 << 1 << 4;
        QTest::newRow("32") << 32 << 32 << 1 << 0;
    }
    void everySizeIsAMapDrawnPixelForPixel()
    {
        QFETCH(int, size);
        QFETCH(int, map);
        QFETCH(int, scale);
        QFETCH(int, offset);
        const QString file = IconFile(QString("%1x%1").arg(size), ".png");
        QImage icon;
        QVERIFY2(icon.load(file), qPrintable("cannot read " + file));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
        const QImage source = map == 16 ? PentaroIconImage16() : PentaroIconImage32();
        const int drawn = map * scale;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb got = icon.pixel(x, y);
                const bool inside = x >= offset && y >= offset && x < offset + drawn && y < offset + drawn;
                const QRgb want = inside ? source.pixel((x - offset) / scale, (y - offset) / scale) : qRgba(0, 0, 0, 0);
                const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want;
                if (!same)
                    QFAIL(qPrintable(QString("pixel %1,%2 is %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(got, 8, 16, QChar('0'))
                                         .arg(want, 8, 16, QChar('0'))));
            }
    }

    void largerSizesAreTheDrawingRenderedSmooth_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void largerSizesAreTheDrawingRenderedSmooth()
    {
        QFETCH(int, size);
        const QString file = IconFile(QString("%1x%1").arg(size), ".png");
        QImage icon;
        QVERIFY2(icon.load(file), qPrintable("cannot read " + file));
        QCOMPARE(icon.size(), QSize(size, size));
        icon = icon.convertToFormat(QImage::Format_ARGB32);
        for (const Sample& s : Samples) {
            const QRgb got = icon.pixel(int(s.x * size / 32), int(s.y * size / 32));
            const bool same = qAlpha(s.color) == 0 ? qAlpha(got) == 0 : got == s.color;
            QVERIFY2(same, qPrintable(QString("%1 is %2").arg(s.part).arg(got, 8, 16, QChar('0'))));
        }
        // An enlarged pixel map has a one-bit mask; a smooth drawing's edges
        // are partly covered.
        int partly = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                partly += qAlpha(icon.pixel(x, y)) > 0 && qAlpha(icon.pixel(x, y)) < 255;
        QVERIFY2(partly >= size, qPrintable(QString("only %1 edge pixels are partly covered").arg(partly)));
    }

    void scalableAndSymbolicDrawingsAreThere_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("scalable") << IconFile("scalable", ".svg");
        QTest::newRow("symbolic") << IconFile("symbolic", "-symbolic.svg");
    }
    void scalableAndSymbolicDrawingsAreThere()
    {
        QFETCH(QString, file);
        QFile svg(file);
        QVERIFY2(svg.open(QIODevice::ReadOnly), qPrintable("cannot read " + file));
        const QByteArray text = svg.readAll();
        QVERIFY(text.startsWith("<?xml"));
        QVERIFY(text.contains("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    }
};

QTEST_GUILESS_MAIN(HicolorIconsTest)
#include "HicolorIconsTest.moc"
