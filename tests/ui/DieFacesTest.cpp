/*
 * Checks the drawn die faces, both as images from DieFace and as painted by a DieBoxWidget. At
 * normal density the expected pixels are spelled out here: helpers count colours, collect them and
 * look for a pip at known places. At higher densities exact pixels depend on smoothing, so
 * FaceOracle judges instead which colours each device pixel may take. One test turns the oracle on
 * a face it must reject, to show that it can fail. Widgets are painted into an image by Render, so
 * no window has to be shown.
 */
#include "DieFaces.h"
#include "DieBoxWidget.h"
#include "FaceOracle.h"

#include <QSet>
#include <QtTest>

namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Ring = qRgb(219, 219, 219);

// clang-format off
struct Place { const char* name; int x, y; };
// Top-left corners of the 6 x 6 pip cells. FaceOracle holds the same places as centres, 3 further
// on: TL is 5 here and 8 there. A change of the design has to be made in both.
constexpr Place Places[] = {{"TL", 5, 5},   {"TR", 22, 5},  {"ML", 5, 14}, {"MR", 22, 14},
                            {"BL", 5, 22},  {"BR", 22, 22}, {"C", 14, 13}};
// clang-format on

int Count(const QImage& img, QRgb color, QRect area = QRect(0, 0, DieFaceSize, DieFaceSize))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) == color;
    return n;
}

QSet<QRgb> Colors(const QImage& img)
{
    QSet<QRgb> colors;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colors.insert(img.pixel(x, y));
    return colors;
}

// Whether the 6 x 6 cell at (x, y) holds exactly one pip: the rounded shape in
// black, the rest of the cell white.
bool HasPip(const QImage& img, int x, int y)
{
    // First black column of each row, mirrored on the right by 5 - from[row]. The rows are 2, 4,
    // 6, 6, 4 and 2 pixels wide, 24 in all, the number pipsSitAtTheirPlaces multiplies by the
    // pips.
    static const int from[6] = {2, 1, 0, 0, 1, 2};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            const bool inPip = col >= from[row] && col <= 5 - from[row];
            if (img.pixel(x + col, y + row) != (inPip ? Black : White))
                return false;
        }
    return true;
}

QImage Render(QWidget& widget, qreal dpr)
{
    QImage img(qCeil(widget.width() * dpr), qCeil(widget.height() * dpr), QImage::Format_RGB32);
    // With the ratio set, the widget still paints in logical pixels while the image holds device
    // pixels: a box 36 wide at 1.5 fills 54.
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::blue); // not a colour the box may paint, so unpainted pixels show
    widget.render(&img);
    return img;
}

} // namespace

class DieFacesTest : public QObject {
    Q_OBJECT
private slots:
    void facesAreOnlyForOneToSix()
    {
        QVERIFY(DieFace(0).isNull());
        QVERIFY(DieFace(7).isNull());
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(DieFace(n).size(), QSize(33, 33));
    }

    void frameAndBandSurroundEveryFace()
    {
        for (int n = 1; n <= 6; ++n) {
            const QImage f = DieFace(n);
            for (int i = 0; i < 33; ++i) {
                for (int edge : {0, 32}) {
                    QCOMPARE(f.pixel(i, edge), qRgb(128, 128, 128));
                    QCOMPARE(f.pixel(edge, i), qRgb(128, 128, 128));
                }
                // The band stops short of the frame, so the first and last index belong to the
                // frame alone.
                if (i < 1 || i > 31)
                    continue;
                for (int band : {1, 2, 30, 31}) {
                    QCOMPARE(f.pixel(i, band), qRgb(192, 192, 192));
                    QCOMPARE(f.pixel(band, i), qRgb(192, 192, 192));
                }
            }
            // Frame, band, white and black make four; the pale ring of the one-pip face is the
            // fifth. Any stray or smoothed shade would raise the count.
            QCOMPARE(Colors(f).size(), n == 1 ? 5 : 4);
        }
    }

    void onlyTheOnePipFaceHasThePaleRing()
    {
        const QImage one = DieFace(1);
        // The outline of a 27 x 27 square: four sides of 27 less the four corners counted twice,
        // 104 pixels.
        QCOMPARE(Count(one, Ring), 4 * 27 - 4);
        // What lies in the 27 x 27 square but not in the 25 x 25 one inside it is exactly its
        // outline. Together with the total above, this leaves no ring pixel anywhere else.
        QCOMPARE(Count(one, Ring, QRect(3, 3, 27, 27)) - Count(one, Ring, QRect(4, 4, 25, 25)), 4 * 27 - 4);
        for (int n = 2; n <= 6; ++n)
            QCOMPARE(Count(DieFace(n), Ring), 0);
    }

    void pipsSitAtTheirPlaces_data()
    {
        QTest::addColumn<int>("pips");
        QTest::addColumn<QStringList>("places");
        QTest::newRow("1") << 1 << QStringList{"C"};
        QTest::newRow("2") << 2 << QStringList{"TR", "BL"};
        QTest::newRow("3") << 3 << QStringList{"TR", "C", "BL"};
        QTest::newRow("4") << 4 << QStringList{"TL", "TR", "BL", "BR"};
        QTest::newRow("5") << 5 << QStringList{"TL", "TR", "C", "BL", "BR"};
        QTest::newRow("6") << 6 << QStringList{"TL", "TR", "ML", "MR", "BL", "BR"};
    }
    void pipsSitAtTheirPlaces()
    {
        QFETCH(int, pips);
        QFETCH(QStringList, places);
        const QImage f = DieFace(pips);
        // The total rules out black pixels outside the pips; the loop below then settles where the
        // pips are, and that the other places are empty.
        QCOMPARE(Count(f, Black), 24 * pips);
        for (const Place& p : Places) {
            const bool expected = places.contains(p.name);
            QVERIFY2(HasPip(f, p.x, p.y) == expected, p.name);
        }
    }

    void centrePipSpansColumns14To19Rows13To18()
    {
        const QImage one = DieFace(1);
        // A null rectangle united with another gives the other, so the box grows from the first
        // black pixel found.
        QRect box;
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                if (one.pixel(x, y) == Black)
                    box |= QRect(x, y, 1, 1);
        QCOMPARE(box, QRect(QPoint(14, 13), QPoint(19, 18)));
    }

    void dieBoxShowsFaceAtTopLeftAndBackColourElsewhere()
    {
        DieBoxWidget box;
        // Larger than the 33 x 33 face, leaving 7 columns on the right and 3 rows below where the
        // back colour must show.
        box.resize(40, 36);
        box.setBackColor(QColor(0, 128, 128));
        QVERIFY(Colors(Render(box, 1)) == QSet<QRgb>{qRgb(0, 128, 128)}); // no face before the first roll

        box.setFace(3);
        const QImage img = Render(box, 1);
        QCOMPARE(img.copy(0, 0, 33, 33), DieFace(3));
        QVERIFY(Colors(img.copy(33, 0, 7, 36)) == QSet<QRgb>{qRgb(0, 128, 128)});
        QVERIFY(Colors(img.copy(0, 33, 40, 3)) == QSet<QRgb>{qRgb(0, 128, 128)});

        // Going back to 0 must wipe the face that was shown, not just leave it standing.
        box.setFace(0);
        QVERIFY(Colors(Render(box, 1)) == QSet<QRgb>{qRgb(0, 128, 128)});
    }

    // On a denser screen a face is drawn anew: the rings on whole device
    // pixels, the pips round discs at their designed centres, not the
    // designed pixels made bigger.
    void facesAtHigherDensitiesFollowTheDesign_data()
    {
        QTest::addColumn<int>("pips");
        QTest::addColumn<qreal>("ratio");
        // 1.25 and 1.5 put design edges in the middle of device pixels; 2 and 3 keep them on whole
        // ones.
        for (qreal ratio : {1.25, 1.5, 2.0, 3.0})
            for (int pips = 1; pips <= 6; ++pips)
                QTest::addRow("%d pips at %g", pips, ratio) << pips << ratio;
    }
    void facesAtHigherDensitiesFollowTheDesign()
    {
        QFETCH(int, pips);
        QFETCH(qreal, ratio);
        const QImage face = DieFace(pips, ratio);
        // Rounded up so that a partly covered last pixel is kept: 33 * 1.25 = 41.25 gives 42.
        QCOMPARE(face.size(), QSize(qCeil(33 * ratio), qCeil(33 * ratio)));
        QCOMPARE(face.devicePixelRatio(), ratio);
        const QString mismatch = FaceOracle::Mismatch(face, pips, ratio);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void theDesignedPixelsMadeBiggerAreNotRound()
    {
        // The oracle's own check: the 1x face doubled has square pip corners.
        const QImage doubled = DieFace(6).scaled(66, 66);
        QVERIFY(!FaceOracle::Mismatch(doubled, 6, 2).isEmpty());
    }

    // An explicit ratio of 1 must give the same image as leaving the ratio out.
    void atOneTheDesignedPixelsStay() { QCOMPARE(DieFace(5, 1), DieFace(5)); }

    void dieBoxPaintsTheFaceDrawnForItsDensity_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }
    void dieBoxPaintsTheFaceDrawnForItsDensity()
    {
        QFETCH(qreal, ratio);
        DieBoxWidget box;
        box.resize(36, 36);
        box.setBackColor(Qt::red);
        box.setFace(1);
        const QImage img = Render(box, ratio);
        // The image is larger than the face, but the oracle reads just its top-left 33 logical
        // pixels, so the margin does not count against it.
        const QString mismatch = FaceOracle::Mismatch(img, 1, ratio);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Beyond the face's 33 logical pixels, the back colour alone.
        const int beyond = qCeil(33 * ratio);
        // At 1.5 the face ends within pixel 49, as 33 * 1.5 = 49.5, so the margin starts at 50 of
        // 54. Red occurs in no face, which makes any overlap visible.
        QVERIFY(Colors(img.copy(beyond, 0, img.width() - beyond, img.height())) == QSet<QRgb>{qRgb(255, 0, 0)});
        QVERIFY(Colors(img.copy(0, beyond, img.width(), img.height() - beyond)) == QSet<QRgb>{qRgb(255, 0, 0)});
    }
};

QTEST_MAIN(DieFacesTest)
#include "DieFacesTest.moc"
