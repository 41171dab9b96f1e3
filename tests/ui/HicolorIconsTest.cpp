// The installed icons, as the build drew them: each is a pixel map scaled by
// a whole factor or centred on a transparent square, never blended.
#include "Icon.h"

#include <QtTest>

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
        QTest::newRow("48") << 48 << 16 << 3 << 0;
        QTest::newRow("64") << 64 << 32 << 2 << 0;
        QTest::newRow("128") << 128 << 32 << 4 << 0;
        QTest::newRow("256") << 256 << 32 << 8 << 0;
    }
    void everySizeIsAMapDrawnPixelForPixel()
    {
        QFETCH(int, size);
        QFETCH(int, map);
        QFETCH(int, scale);
        QFETCH(int, offset);
        const QString file = QString("%1/icons/%2x%2/apps/%3.png").arg(PENTARO_DIST_DIR).arg(size).arg(PENTARO_APP_ID);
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
};

QTEST_GUILESS_MAIN(HicolorIconsTest)
#include "HicolorIconsTest.moc"
