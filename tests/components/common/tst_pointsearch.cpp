// The chart's point search (getIdxByPosX) gives exactly what the rule's scan gives, whatever the list:
// ascending or not, with frequencies 0 or NaN anywhere, one point or none, and for any touched value.
#include "ChartPlotArea.h"
#include "LineSeries.h"
#include "SpectrumLineChartHelper.h"
#include "model/SpectrumModel.h"

#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

const double NaN = qQNaN();
const double Inf = qInf();

// The rule as written: from the first point on, the first point at or below f whose successor lies
// above f; a point of frequency 0 or NaN met on the way ends it with -1.
int scan(const QList<double>& x, double f) {
    const qsizetype n = x.size();
    if (n == 0 || f < x[0])
        return -1;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (x[i] == 0 || std::isnan(x[i]))
            return -1;
        if (x[i] <= f && f < x[i + 1])
            return int(i);
    }
    return int(n - 1);
}

// Every value worth touching for a list: each frequency, just beside it, between neighbours, beyond
// both ends, and the odd ones.
QList<double> probes(const QList<double>& x) {
    QList<double> out{NaN, Inf, -Inf, 0, -1, 1e9, -1e9};
    for (qsizetype i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i]))
            continue;
        out << x[i] << std::nextafter(x[i], -Inf) << std::nextafter(x[i], Inf) << x[i] - 0.5 << x[i] + 0.5;
        if (i + 1 < x.size() && std::isfinite(x[i + 1]))
            out << (x[i] + x[i + 1]) / 2;
    }
    return out;
}

struct Chart {
    QQuickWindow window;
    SpectrumLineChartHelper* chart = nullptr;

    Chart() {
        window.resize(800, 600);
        chart = new SpectrumLineChartHelper(window.contentItem());
        chart->setSize(QSizeF(800, 600));
        auto* plot = new ChartPlotArea(chart);
        plot->setSize(QSizeF(600, 400));
        chart->setAppModel(SpectrumModel::getInstance());
        chart->setChart(plot);
        chart->setGrid(new QQuickItem(plot));
        chart->setSeriesHolder(new QQuickItem(plot));
        chart->setVLabelBar(new QQuickItem(chart));
    }

    // Line B's list; line A holds a plain list so that the series are accepted.
    LineSeries* show(const QList<double>& frequencies, const QString& field = QStringLiteral("frequency")) {
        auto a = std::make_shared<PointList>();
        a->emplace_back(600, 1, "OK");
        a->emplace_back(601, 1, "OK");
        auto b = std::make_shared<PointList>();
        for (double f : frequencies)
            b->emplace_back(f, f, "OK");
        auto* sa = new LineSeries(0);
        sa->setDataProvider(a);
        auto* sb = new LineSeries(1, 1, 0.8);
        sb->setDataProvider(b);
        sb->setXField(field);
        chart->setSeries({sa, sb});
        return sb;
    }
};

QList<double> ramp(int n, double from, double step) {
    QList<double> out;
    for (int i = 0; i < n; ++i)
        out << from + i * step;
    return out;
}

} // namespace

class TstPointSearch : public QObject {
    Q_OBJECT

private slots:
    void searchGivesTheScansResult_data() {
        QTest::addColumn<QList<double>>("x");
        QTest::newRow("empty") << QList<double>{};
        QTest::newRow("one point") << QList<double>{600};
        QTest::newRow("one point at 0") << QList<double>{0};
        QTest::newRow("one point NaN") << QList<double>{NaN};
        QTest::newRow("two points") << QList<double>{600, 601};
        QTest::newRow("two points, the last 0") << QList<double>{600, 0};
        QTest::newRow("two points, the last NaN") << QList<double>{600, NaN};
        QTest::newRow("ascending sweep") << ramp(1200, 573, 0.05);
        QTest::newRow("ascending, 100,000 points") << ramp(100000, 50, 0.0094);
        QTest::newRow("repeated frequencies") << QList<double>{600, 600, 601, 601, 601, 602};
        QTest::newRow("0 first") << QList<double>{0, 601, 602};
        QTest::newRow("0 in the middle") << QList<double>{600, 601, 0, 603, 604};
        QTest::newRow("0 last") << QList<double>{600, 601, 602, 0};
        QTest::newRow("NaN first") << QList<double>{NaN, 601, 602};
        QTest::newRow("NaN in the middle") << QList<double>{600, 601, NaN, 603, 604};
        QTest::newRow("NaN last") << QList<double>{600, 601, 602, NaN};
        QTest::newRow("negative, then 0") << QList<double>{-3, -2, -1, 0, 1};
        QTest::newRow("descending") << QList<double>{605, 604, 603, 602};
        QTest::newRow("unsorted") << QList<double>{600, 603, 601, 604, 602};
        QTest::newRow("drops only at the end") << QList<double>{600, 601, 602, 590};
        QTest::newRow("unsorted after a 0") << QList<double>{600, 601, 0, 590, 580};
        QTest::newRow("unsorted before a NaN") << QList<double>{600, 599, NaN, 610};
        QTest::newRow("infinities") << QList<double>{-Inf, 600, 601, Inf};
        QTest::newRow("infinity last of many") << ramp(20, 600, 1) + QList<double>{Inf};
        // Far from evenly spaced: the search's first guess lands far off.
        QList<double> uneven = ramp(2000, 600, 0.001);
        uneven << ramp(20, 700, 10);
        QTest::newRow("dense, then a few far apart") << uneven;
        QList<double> squares;
        for (int i = 0; i < 3000; ++i)
            squares << 1.0 * i * i;
        squares[0] = -5;
        QTest::newRow("spacing growing") << squares;
        QList<double> big = ramp(100000, 50, 0.0094);
        big[70000] = 0;
        QTest::newRow("100,000 points, a 0 at 70,000") << big;
        big = ramp(100000, 50, 0.0094);
        big[99999] = NaN;
        QTest::newRow("100,000 points, the last NaN") << big;
        big = ramp(100000, 50, 0.0094);
        std::swap(big[500], big[501]);
        QTest::newRow("100,000 points, two swapped") << big;
    }

    void searchGivesTheScansResult() {
        QFETCH(QList<double>, x);
        Chart c;
        c.show(x);
        QList<double> fs = probes(x);
        if (fs.size() > 4000) {
            // Big lists: a spread of probes, not every point.
            QList<double> some;
            for (qsizetype i = 0; i < fs.size(); i += fs.size() / 4000)
                some << fs[i];
            some << probes(x.mid(x.size() - 3));
            fs = some;
        }
        for (double f : fs) {
            const int want = scan(x, f);
            const int got = c.chart->getIdxByPosX(f, 1);
            if (got != want)
                QFAIL(qPrintable(
                    QStringLiteral("f = %1: %2 instead of %3").arg(f, 0, 'g', 17).arg(got).arg(want)));
        }
    }

    void eachArrivingListIsSearchedAsItStands() {
        Chart c;
        c.show(ramp(100, 600, 1));
        QCOMPARE(c.chart->getIdxByPosX(650.5, 1), 50);
        // A new list for the line (a refresh): the search follows it.
        c.show(QList<double>{600, 0, 602});
        QCOMPARE(c.chart->getIdxByPosX(650.5, 1), -1);
        c.show(ramp(10, 640, 1));
        QCOMPARE(c.chart->getIdxByPosX(645.5, 1), 5);
        // Clearing the series empties the very list that was searched.
        LineSeries* b = c.show(ramp(10, 640, 1));
        QCOMPARE(c.chart->getIdxByPosX(645.5, 1), 5);
        b->clear();
        QCOMPARE(c.chart->getIdxByPosX(645.5, 1), -1);
    }

    void theSeriesNamesTheField() {
        Chart c;
        // Amplitudes equal frequencies in these lists, so any other field reads nothing but NaN.
        c.show(ramp(10, 640, 1), QStringLiteral("amplitude"));
        QCOMPARE(c.chart->getIdxByPosX(645.5, 1), 5);
        c.show(ramp(10, 640, 1), QStringLiteral("nonsense"));
        QCOMPARE(c.chart->getIdxByPosX(645.5, 1), -1);
    }
};

QTEST_MAIN(TstPointSearch)
#include "tst_pointsearch.moc"
