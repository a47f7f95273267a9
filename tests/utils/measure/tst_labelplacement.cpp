#include "utils/measure/LabelPlacement.h"

#include <QTest>

using Places = std::vector<std::optional<double>>;
using Layers = std::vector<QRectF>;
Q_DECLARE_METATYPE(Layers)

// Where the channel levels' texts stand: at the zone's top unless another layer is there, then right
// under it (with the gap), left out when no place in the zone is free or the band is too narrow.
class TestLabelPlacement : public QObject {
    Q_OBJECT

private slots:
    void oneBand_data() {
        QTest::addColumn<double>("bandWidth");
        QTest::addColumn<Layers>("layers");
        QTest::addColumn<double>("expected"); // -1: left out
        // The band 100..160, a text 40 x 30 at x 103..143; the zone 4..200; gap 2.
        QTest::newRow("nothing in the way") << 60.0 << Layers{} << 4.0;
        QTest::newRow("a layer beside the band") << 60.0 << Layers{{150, 0, 50, 60}} << 4.0;
        QTest::newRow("a layer touching the gap's edge") << 60.0 << Layers{{145, 0, 50, 60}} << 4.0;
        QTest::newRow("a layer just into the gap") << 60.0 << Layers{{144.5, 0, 50, 60}} << 62.0;
        QTest::newRow("a layer over the top") << 60.0 << Layers{{80, 0, 100, 40}} << 42.0;
        QTest::newRow("a layer lower down leaves the top free") << 60.0 << Layers{{80, 60, 100, 40}} << 4.0;
        QTest::newRow("a layer too close below the top") << 60.0 << Layers{{80, 35, 100, 20}} << 57.0;
        // Under the first layer the second is met: under that one.
        QTest::newRow("two layers one under the other")
            << 60.0 << Layers{{80, 0, 100, 40}, {120, 45, 20, 30}} << 77.0;
        // Under the short layer the tall one is still in the way: under the tall one.
        QTest::newRow("a tall layer and a short one")
            << 60.0 << Layers{{90, 0, 20, 120}, {130, 0, 20, 10}} << 122.0;
        QTest::newRow("no room left in the zone") << 60.0 << Layers{{0, 0, 300, 170}} << -1.0;
        QTest::newRow("exactly room at the bottom") << 60.0 << Layers{{0, 0, 300, 168}} << 170.0;
        QTest::newRow("a band too narrow for its text") << 42.0 << Layers{} << -1.0;
        QTest::newRow("a band just wide enough") << 43.0 << Layers{} << 4.0;
        QTest::newRow("an empty layer is no layer") << 60.0 << Layers{{80, 0, 100, 0}} << 4.0;
    }
    void oneBand() {
        QFETCH(double, bandWidth);
        QFETCH(Layers, layers);
        QFETCH(double, expected);
        const Places got = LabelPlacement::place({{100, bandWidth, 40, 30}}, 4, 200, layers);
        QCOMPARE(got.size(), std::size_t(1));
        if (expected < 0)
            QVERIFY2(!got[0].has_value(), qPrintable(QString::number(got[0].value_or(0))));
        else
            QCOMPARE(got[0].value_or(-1), expected);
    }

    // Each band on its own: a layer over some bands moves only their texts; a band without texts
    // has none to place.
    void bandsEachOnTheirOwn() {
        const std::vector<LabelPlacement::Band> bands{
            {0, 50, 30, 28}, {50, 50, 30, 28}, {100, 50, 30, 28}, {150, 50, 0, 0}, {200, 50, 30, 14}};
        const Places got = LabelPlacement::place(bands, 4, 300, {{60, 0, 60, 40}});
        QCOMPARE(got, (Places{4.0, 42.0, 42.0, std::nullopt, 4.0}));
        // The placed texts meet no layer and stay in their bands.
        for (std::size_t i = 0; i < bands.size(); ++i) {
            if (!got[i])
                continue;
            const QRectF text(bands[i].x + 3, *got[i], bands[i].textWidth, bands[i].textHeight);
            QVERIFY(!text.intersects(QRectF(60, 0, 60, 40)));
            QVERIFY(text.right() <= bands[i].x + bands[i].width);
        }
    }
};

QTEST_APPLESS_MAIN(TestLabelPlacement)
#include "tst_labelplacement.moc"
