// A point list's frequency range: a NaN frequency is no end, the ends need not be the first and last
// points (whatever their place in the pairs the scan takes at once), and a list without any other
// frequency than NaN, or without points, has NaN for both.
#include "vo/FrequencySpan.h"

#include <QTest>
#include <cmath>

class TstFrequencySpan : public QObject {
    Q_OBJECT

    static bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

private slots:
    void endsOfTheList_data() {
        QTest::addColumn<QList<double>>("frequencies");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QList<double> rising, falling, scattered;
        for (int i = 0; i < 701; ++i) {
            rising << 57.5 + 0.25 * i;
            falling << 900.0 - i;
            scattered << (i % 97 == 0 || i == 700 ? qQNaN() : 100.0 + (i * 37) % 500);
        }
        QTest::newRow("rising") << rising << 57.5 << 57.5 + 0.25 * 700;
        QTest::newRow("falling") << falling << 200.0 << 900.0;
        QTest::newRow("scattered, NaN first, last and between") << scattered << 100.0 << 599.0;
        QTest::newRow("ends in the second of a pair") << QList<double>{5, 1, 6, 9, 7} << 1.0 << 9.0;
        QTest::newRow("the last, unpaired point is an end") << QList<double>{5, 6, 0.5, 7, 99} << 0.5 << 99.0;
        QTest::newRow("one point") << QList<double>{88.0} << 88.0 << 88.0;
        QTest::newRow("only NaN") << QList<double>{qQNaN(), qQNaN(), qQNaN()} << qQNaN() << qQNaN();
        QTest::newRow("no points") << QList<double>{} << qQNaN() << qQNaN();
    }
    void endsOfTheList() {
        QFETCH(QList<double>, frequencies);
        QFETCH(double, low);
        QFETCH(double, high);
        PointList points;
        for (const double f : frequencies)
            points.emplace_back(f, -20.0, QStringLiteral("OK"));
        const FrequencySpan span = FrequencySpan::of(points);
        QVERIFY2(same(span.low, low) && same(span.high, high),
                 qPrintable(QStringLiteral("%1 to %2").arg(span.low).arg(span.high)));
    }
};

QTEST_APPLESS_MAIN(TstFrequencySpan)
#include "tst_frequencyspan.moc"
