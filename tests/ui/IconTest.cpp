/*
 * Checks the icon's two pixel maps and the icon that offers them. A data function pairs the 32 px
 * and 16 px images with the rectangle the drum must fill, and the test of the same name walks
 * their pixels for a one-bit mask, palette colours, that rectangle and a closed outline. A
 * separate test asks the finished icon for its sizes and its small picture.
 */
#include "Icon.h"

#include <QSet>
#include <QtTest>

namespace {

// The classic 16-colour palette the icon is drawn in.
// clang-format off
const QSet<QRgb> Palette{
    qRgb(0, 0, 0),     qRgb(128, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),   qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),   qRgb(255, 0, 255),   qRgb(0, 255, 255), qRgb(255, 255, 255)};
// clang-format on

} // namespace

class IconTest : public QObject {
    Q_OBJECT
private slots:
    void imagesShowTheDrumWithinItsBounds_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("drum");
        // A QRect built from two points includes both corners: (9, 4) to (27, 29) is 19 pixels
        // wide and 26 high.
        QTest::newRow("32") << PentaroIconImage32() << QRect(QPoint(9, 4), QPoint(27, 29));
        QTest::newRow("16") << PentaroIconImage16() << QRect(QPoint(3, 2), QPoint(14, 14));
    }
    void imagesShowTheDrumWithinItsBounds()
    {
        QFETCH(QImage, image);
        QFETCH(QRect, drum);
        QCOMPARE(image.width(), image.height());
        QVERIFY(image.hasAlphaChannel());

        QRect opaque;
        QSet<QRgb> colors;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                QVERIFY2(qAlpha(p) == 0 || qAlpha(p) == 255, "the mask is one bit");
                if (qAlpha(p) == 0)
                    continue;
                // A null rectangle united with another gives the other one, so this starts at the
                // first opaque pixel and grows into the bounds of them all.
                opaque |= QRect(x, y, 1, 1);
                colors.insert(p);
                QVERIFY2(Palette.contains(p), qPrintable(QString::number(p, 16)));
            }
        QCOMPARE(opaque, drum);
        QVERIFY(colors.size() <= 16);
        // Green drum, black outline and sign, grey and silver lid.
        QCOMPARE(colors, (QSet<QRgb>{qRgb(0, 255, 0), qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192)}));

        // The drum is closed: along every row its first and last pixels are its black outline.
        for (int y = drum.top(); y <= drum.bottom(); ++y) {
            int x0 = 0, x1 = image.width() - 1;
            while (qAlpha(image.pixel(x0, y)) == 0)
                ++x0;
            while (qAlpha(image.pixel(x1, y)) == 0)
                --x1;
            QCOMPARE(image.pixel(x0, y), qRgb(0, 0, 0));
            QCOMPARE(image.pixel(x1, y), qRgb(0, 0, 0));
        }
    }

    void iconOffersBothSizes()
    {
        const QList<QSize> sizes = PentaroIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(32, 32)));
        QVERIFY(sizes.contains(QSize(16, 16)));
        // QImage's == compares formats too, so the pixmap's picture is converted before it is held
        // against the map.
        QCOMPARE(PentaroIcon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32),
                 PentaroIconImage16());
    }
};

QTEST_MAIN(IconTest)
#include "IconTest.moc"
