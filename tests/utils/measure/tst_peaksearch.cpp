#include "Sweeps.h"
#include "utils/measure/PeakSearch.h"

#include <QTest>
#include <map>

// Peak search over fixed sweeps: the highest point, next lower maxima 6 MHz apart, plateaus, ties,
// the view and points without amplitude.
class TestPeakSearch : public QObject {
    Q_OBJECT

private slots:
    void next_data();
    void next();
    void tableOfFive();
    void plateausAndEdges_data();
    void plateausAndEdges();
};

namespace {

using Shape = std::map<double, double>; // frequency -> amplitude; every other point reads 0

PointList shaped(const Shape& shape, double from = 573, double to = 633) {
    return sweep(from, to, 0.5, [&](double f) {
        const auto it = shape.find(f);
        return it == shape.end() ? 0.0 : it->second;
    });
}

// 600 highest; 603 close to it and so never a peak of its own; a plateau of three at 620–621 and one
// of four at 585–586.5; two equal peaks at 578 and 630; a higher point at 640, outside the view.
const Shape kField{{600, 10},  {603, 9}, {610, 8},   {620, 7}, {620.5, 7}, {621, 7}, {585, 6},
                   {585.5, 6}, {586, 6}, {586.5, 6}, {578, 5}, {630, 5},   {640, 20}};

} // namespace

void TestPeakSearch::next_data() {
    QTest::addColumn<QList<double>>("visited");
    QTest::addColumn<double>("expected"); // NaN: none left
    QTest::newRow("peak: the highest point in view") << QList<double>{} << 600.0;
    QTest::newRow("next lower, the near one skipped") << QList<double>{600} << 610.0;
    QTest::newRow("plateau of three: its middle") << QList<double>{600, 610} << 620.5;
    QTest::newRow("plateau of four: left middle") << QList<double>{600, 610, 620.5} << 585.5;
    QTest::newRow("tie: lower frequency first") << QList<double>{600, 610, 620.5, 585.5} << 578.0;
    QTest::newRow("tie: then the other") << QList<double>{600, 610, 620.5, 585.5, 578} << 630.0;
    QTest::newRow("none left") << QList<double>{600, 610, 620.5, 585.5, 578, 630} << qQNaN();
    // Visited frequencies need not be peaks: whatever lies within 6 MHz of one is out.
    QTest::newRow("spacing from any visited") << QList<double>{605} << 620.5;
    QTest::newRow("exactly 6 MHz away is far enough") << QList<double>{594} << 600.0;
    // 600 is 5.9 MHz off; 603, under 6 MHz from 600 but not visited itself, is a peak now.
    QTest::newRow("just under 6 MHz is not") << QList<double>{594.1} << 603.0;
}

void TestPeakSearch::next() {
    QFETCH(QList<double>, visited);
    QFETCH(double, expected);
    const PointList s = shaped(kField, 573, 650);
    const auto found = PeakSearch::next(s, 573, 633, std::vector<double>(visited.begin(), visited.end()));
    if (std::isnan(expected)) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    QCOMPARE(found->frequency, expected);
    QCOMPARE(s[std::size_t(found->index)].frequency, expected);
    QCOMPARE(found->amplitude, s[std::size_t(found->index)].amplitude);
}

void TestPeakSearch::tableOfFive() {
    const PointList s = shaped(kField, 573, 650);
    const auto rows = PeakSearch::table(s, 573, 633);
    QList<double> freqs, amps;
    for (const auto& p : rows) {
        freqs << p.frequency;
        amps << p.amplitude;
    }
    QCOMPARE(freqs, (QList<double>{600, 610, 620.5, 585.5, 578}));
    QCOMPARE(amps, (QList<double>{10, 8, 7, 6, 5}));
    // The table is the sequence "Peak", "Next peak", ... gives.
    std::vector<double> visited;
    for (const auto& p : rows) {
        const auto n = PeakSearch::next(s, 573, 633, visited);
        QVERIFY(n);
        QCOMPARE(*n, p);
        visited.push_back(n->frequency);
    }
    // With the view widened the point at 640 leads.
    QCOMPARE(PeakSearch::table(s, 573, 650).front().frequency, 640.0);
    QVERIFY(PeakSearch::table({}, 573, 633).empty());
}

void TestPeakSearch::plateausAndEdges_data() {
    QTest::addColumn<QList<double>>("amplitudes"); // at 600, 600.5, ...
    QTest::addColumn<QList<double>>("maxima");     // frequencies, in frequency order
    const double n = qQNaN();
    QTest::newRow("rising to the edge") << QList<double>{1, 2, 3, 4} << QList<double>{601.5};
    QTest::newRow("falling from the edge") << QList<double>{4, 3, 2, 1} << QList<double>{600};
    QTest::newRow("flat: one plateau, its middle") << QList<double>{2, 2, 2, 2, 2} << QList<double>{601};
    QTest::newRow("step up is no plateau peak") << QList<double>{1, 2, 2, 3} << QList<double>{601.5};
    QTest::newRow("two maxima") << QList<double>{1, 3, 1, 2, 1} << QList<double>{600.5, 601.5};
    QTest::newRow("no amplitude is skipped") << QList<double>{1, 3, n, 3, 1} << QList<double>{600.5};
    QTest::newRow("valley between equals") << QList<double>{3, 1, 3} << QList<double>{600, 601};
    QTest::newRow("all missing") << QList<double>{n, n} << QList<double>{};
}

void TestPeakSearch::plateausAndEdges() {
    QFETCH(QList<double>, amplitudes);
    QFETCH(QList<double>, maxima);
    PointList s;
    for (int i = 0; i < amplitudes.size(); ++i)
        s.emplace_back(600 + 0.5 * i, amplitudes[i], QStringLiteral("OK"));
    QList<double> found;
    for (const auto& p : PeakSearch::localMaxima(s, 0, 1000))
        found << p.frequency;
    QCOMPARE(found, maxima);
}

QTEST_APPLESS_MAIN(TestPeakSearch)
#include "tst_peaksearch.moc"
