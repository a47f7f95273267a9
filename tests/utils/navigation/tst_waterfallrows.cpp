// The waterfall's rows: colouring over the vertical scale, newest first, and a fixed memory.
#include "utils/navigation/WaterfallRows.h"

#include <QTest>
#include <cstring>

class TestWaterfallRows : public QObject {
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void rowColouring();
    void newestOnTopAndRingOrder();
    void scaleRecoloursRangeClears();
    void coarseSweepsFillBetweenPoints();
    void copyFollowsTheChangedRows();
    void boundedMemory();
};

namespace {
// Six columns over 600 to 660: ten MHz each.
WaterfallRows sixColumns(int rows = 4) {
    WaterfallRows w(6, rows);
    w.setRange(600, 660);
    w.setScale(0, 10);
    return w;
}
PointList at(const QList<QPair<double, double>>& points) {
    PointList out;
    for (const auto& [f, a] : points)
        out.emplace_back(f, a, QString());
    return out;
}
QRgb pixel(const WaterfallRows& w, int age, int column) {
    return w.image().pixel(column, (w.newestSlot() + age) % w.capacity()) | 0xff000000u;
}
const auto& P = WaterfallRows::palette;
} // namespace

void TestWaterfallRows::colours_data() {
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("bottom of the scale") << 0.0 << P()[0];
    QTest::newRow("top") << 10.0 << P()[255];
    QTest::newRow("middle") << 5.0 << P()[128];
    QTest::newRow("above is held at the top") << 40.0 << P()[255];
    QTest::newRow("below is held at the bottom") << -3.0 << P()[0];
    QTest::newRow("missing") << qQNaN() << WaterfallRows::empty;
}

void TestWaterfallRows::colours() {
    QFETCH(double, amplitude);
    QFETCH(QRgb, colour);
    QCOMPARE(WaterfallRows::colourOf(amplitude, 0, 10), colour);
    // The palette runs from dark to bright, blue to red.
    QVERIFY(qBlue(P()[0]) > qRed(P()[0]));
    QVERIFY(qRed(P()[255]) > qBlue(P()[255]));
    QVERIFY(qGray(P()[0]) < qGray(P()[200]));
}

void TestWaterfallRows::rowColouring() {
    WaterfallRows w = sixColumns();
    // Column 0: 0; column 1: the higher of 2 and 8; column 2: a point without amplitude; column 3:
    // 12 (held at the top); column 4: 5; column 5: 10 (the right edge belongs to the last column).
    // Points outside the range are left out.
    w.addSweep(at({{595, 9},
                   {600, 0},
                   {612, 2},
                   {615, 8},
                   {625, qQNaN()},
                   {631, 12},
                   {645, 5},
                   {660, 10},
                   {661, 0}}),
               1000);
    const QList<QRgb> expected{P()[0], P()[204], WaterfallRows::empty, P()[255], P()[128], P()[255]};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(pixel(w, 0, c), expected[c]);
    const auto s = w.sampleAt(0, 0.25); // column 1
    QVERIFY(s.valid);
    QCOMPARE(s.timeMs, qint64(1000));
    QCOMPARE(s.amplitude, 8.0);
    QCOMPARE(s.frequency, 615.0);
    QVERIFY(std::isnan(w.sampleAt(0, 0.4).amplitude));
}

void TestWaterfallRows::newestOnTopAndRingOrder() {
    WaterfallRows w = sixColumns(4);
    for (int n = 1; n <= 6; ++n)
        w.addSweep(at({{605, double(n)}}), n * 100);
    QCOMPARE(w.rowCount(), 4);
    // Newest first: sweeps 6, 5, 4, 3; sweeps 1 and 2 are gone.
    for (int age = 0; age < 4; ++age) {
        const auto s = w.sampleAt(age, 0);
        QVERIFY(s.valid);
        QCOMPARE(s.timeMs, qint64((6 - age) * 100));
        QCOMPARE(s.amplitude, double(6 - age));
        QCOMPARE(pixel(w, age, 0), WaterfallRows::colourOf(6 - age, 0, 10));
    }
    QVERIFY(!w.sampleAt(4, 0).valid);
    QVERIFY(!w.sampleAt(-1, 0).valid);
    // A view draws [newest, rows) then [0, newest): that is the order of ages.
    QCOMPARE(w.image().pixel(0, w.newestSlot()) | 0xff000000u, WaterfallRows::colourOf(6, 0, 10));
    QCOMPARE(w.image().pixel(0, (w.newestSlot() + 1) % 4) | 0xff000000u, WaterfallRows::colourOf(5, 0, 10));
}

void TestWaterfallRows::scaleRecoloursRangeClears() {
    WaterfallRows w = sixColumns();
    w.addSweep(at({{605, 5}}), 1);
    w.addSweep(at({{605, 10}}), 2);
    QCOMPARE(pixel(w, 1, 0), P()[128]);
    // A new vertical scale recolours what is kept.
    w.setScale(5, 25);
    QCOMPARE(pixel(w, 1, 0), P()[0]);
    QCOMPARE(pixel(w, 0, 0), P()[64]);
    QCOMPARE(w.rowCount(), 2);
    // Another frequency range: the kept rows showed other frequencies.
    w.setRange(606, 666);
    QCOMPARE(w.rowCount(), 0);
    QCOMPARE(pixel(w, 0, 0), WaterfallRows::empty);
    QVERIFY(!w.sampleAt(0, 0).valid);
}

void TestWaterfallRows::coarseSweepsFillBetweenPoints() {
    // Points in columns 0 and 4 only: 1 takes column 0's value, 2 as near to both the left one, 3
    // column 4's; column 5 lies beyond the last point and stays empty.
    WaterfallRows w = sixColumns();
    w.addSweep(at({{601, 2}, {641, 8}}), 1);
    const QList<QRgb> expected{P()[51], P()[51], P()[51], P()[204], P()[204], WaterfallRows::empty};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(pixel(w, 0, c), expected[c]);
}

void TestWaterfallRows::copyFollowsTheChangedRows() {
    // A view's copy, brought up to date by the rows changed since it was made, stays the image,
    // whatever happened in between; a sweep changes one row only.
    WaterfallRows w = sixColumns(4);
    QImage copy(w.image().size(), w.image().format());
    copy.fill(Qt::magenta);
    quint64 copied = 0;
    const auto follow = [&] {
        int rows = 0;
        for (int slot = 0; slot < w.capacity(); ++slot) {
            if (!w.changedSince(slot, copied))
                continue;
            std::memcpy(copy.scanLine(slot), w.image().constScanLine(slot), std::size_t(copy.bytesPerLine()));
            ++rows;
        }
        copied = w.version();
        return rows;
    };
    QCOMPARE(follow(), 4); // the first copy takes every row
    QCOMPARE(copy, w.image());
    QCOMPARE(follow(), 0);
    for (int n = 1; n <= 6; ++n) {
        w.addSweep(at({{605, double(n)}, {655, double(10 - n)}}), n);
        QCOMPARE(follow(), 1);
        QCOMPARE(copy, w.image());
    }
    // Two sweeps between copies: both rows.
    w.addSweep(at({{605, 3}}), 7);
    w.addSweep(at({{605, 4}}), 8);
    QCOMPARE(follow(), 2);
    QCOMPARE(copy, w.image());
    w.setScale(2, 12); // every kept row recoloured
    QCOMPARE(follow(), 4);
    QCOMPARE(copy, w.image());
    w.setScale(2, 12); // nothing changed
    QCOMPARE(follow(), 0);
    w.setRange(600, 700); // cleared
    QCOMPARE(follow(), 4);
    QCOMPARE(copy, w.image());
    QVERIFY(!w.changedSince(-1, 0) && !w.changedSince(4, 0));
}

void TestWaterfallRows::boundedMemory() {
    WaterfallRows w;
    w.setRange(573, 633);
    w.setScale(-0.5, 4.5);
    const std::size_t before = w.memoryBytes();
    // Per cell a colour and an amplitude; per row a time and a version; per column a flag.
    QVERIFY(before <= std::size_t(WaterfallRows::defaultColumns) * WaterfallRows::defaultRows * 8 +
                          WaterfallRows::defaultRows * 16 + WaterfallRows::defaultColumns);
    PointList sweep(100000);
    for (std::size_t i = 0; i < sweep.size(); ++i)
        sweep[i] = FrequencyLineChartPointVO(573 + 60.0 * double(i) / 99999, double(i % 5), QString());
    for (int n = 0; n < 700; ++n)
        w.addSweep(sweep, n);
    QCOMPARE(w.rowCount(), WaterfallRows::defaultRows);
    QCOMPARE(w.memoryBytes(), before);
    QCOMPARE(w.image().size(), QSize(WaterfallRows::defaultColumns, WaterfallRows::defaultRows));
    QCOMPARE(w.sampleAt(299, 0.5).timeMs, qint64(400));
}

QTEST_APPLESS_MAIN(TestWaterfallRows)
#include "tst_waterfallrows.moc"
