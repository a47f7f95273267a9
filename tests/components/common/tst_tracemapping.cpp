// A trace drawn by the chart straight from its points (one pass, no positions made) is the trace
// drawLine builds from the points' positions: the same path points and pieces, with gaps at missing
// amplitudes and points outside the plot's width left out; its positions, made when asked for, are
// the ones getDotsList gives; and an unchanged list at unchanged scales is drawn from the kept path.
// The ink made in the same pass is the ink of every piece of that path built whole.
#include "BasicLineChartHelper.h"
#include "ChartPlotArea.h"
#include "LineSeries.h"
#include "PreparedTrace.h"
#include "StrokePath.h"
#include "TraceMapping.h"
#include "model/SpectrumModel.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

namespace {

const double NaN = qQNaN();

struct Chart {
    QQuickWindow window;
    BasicLineChartHelper* chart = nullptr;
    Chart() {
        window.resize(800, 600);
        chart = new BasicLineChartHelper(window.contentItem());
        auto* plot = new ChartPlotArea(chart);
        plot->setSize(QSizeF(600, 400));
        chart->setChart(plot);
        chart->setSeriesHolder(new QQuickItem(plot));
        SpectrumModel* m = SpectrumModel::getInstance();
        m->setCenterFrequency(603);
        m->setHUnit(6);
        m->setVCenter(0);
        m->setVUnit(10);
    }
};

LineSeries* series(int line, PointList points) {
    auto* s = new LineSeries(line, 1, 1);
    s->setDataProvider(std::make_shared<PointList>(std::move(points)));
    return s;
}

bool samePositions(const ChartDotList& a, const ChartDotList& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool ySame = (std::isnan(a[i].y) && std::isnan(b[i].y)) || a[i].y == b[i].y;
        if (a[i].x != b[i].x || !ySame || a[i].alertLevel != b[i].alertLevel)
            return false;
    }
    return true;
}

// Points in pieces: `sizes[k]` points spread over `spans[k]` units of frequency, each piece after a
// missing amplitude; noise on the amplitudes so that the ink has steep and flat segments.
PointList pieces(const QList<int>& sizes, const QList<double>& spans) {
    PointList points;
    double f = 575;
    quint32 noise = 12345;
    for (qsizetype k = 0; k < sizes.size(); ++k) {
        if (k > 0)
            points.emplace_back(f, NaN, AlertLevel());
        for (int i = 0; i < sizes[k]; ++i) {
            noise = noise * 1103515245u + 12345u;
            points.emplace_back(f, -20 + double(noise >> 16) / 65536.0 * 40, AlertLevel());
            f += spans[k] / sizes[k];
        }
    }
    return points;
}

bool sameInk(const StrokeInk& a, const StrokeInk& b) {
    if (a.columns.size() != b.columns.size() || a.coverage != b.coverage || a.inkedPieces != b.inkedPieces ||
        a.bounds != b.bounds)
        return false;
    for (std::size_t i = 0; i < a.columns.size(); ++i) {
        const StrokeInk::Column &x = a.columns[i], &y = b.columns[i];
        if (x.x != y.x || x.row0 != y.row0 || x.rows != y.rows || x.offset != y.offset)
            return false;
    }
    return true;
}

} // namespace

class TstTraceMapping : public QObject {
    Q_OBJECT

private slots:
    void drawnFromPointsAsFromPositions_data() {
        QTest::addColumn<QList<double>>("frequencies");
        QTest::addColumn<QList<double>>("amplitudes");
        // 573 and 633 are the plot's edges (x = 0 and x = W).
        QTest::newRow("inside") << QList<double>{580, 590, 600, 610} << QList<double>{1, -2, 3, 4};
        QTest::newRow("gaps") << QList<double>{580, 590, 600, 610, 620} << QList<double>{1, NaN, 3, NaN, 5};
        QTest::newRow("edges and beyond")
            << QList<double>{560, 573, 600, 633, 640, 650} << QList<double>{1, 2, 3, 4, NaN, 6};
        QTest::newRow("gap outside the width keeps the piece")
            << QList<double>{580, 590, 640, 645} << QList<double>{1, 2, NaN, 3};
        QTest::newRow("all outside") << QList<double>{500, 510, 700} << QList<double>{1, 2, 3};
    }
    void drawnFromPointsAsFromPositions() {
        QFETCH(QList<double>, frequencies);
        QFETCH(QList<double>, amplitudes);
        PointList points;
        for (qsizetype i = 0; i < frequencies.size(); ++i)
            points.emplace_back(frequencies[i], amplitudes[i],
                                i % 2 ? QStringLiteral("ALERT") : QStringLiteral("OK"));
        Chart c;
        LineSeries* traced = series(0, points);
        c.chart->setSeries({traced, series(1, {})});

        // The same positions drawn the plain way.
        const SharedChartDotList positions = c.chart->getDotsList(points);
        LineSeries byPositions(0, 1, 1);
        byPositions.drawLine(positions, c.chart->plotWidth());

        const MLPath& got = traced->path()->pathData();
        const MLPath& want = byPositions.path()->pathData();
        QCOMPARE(got.points(), want.points());
        QCOMPARE(got.pieceStarts(), want.pieceStarts());
        QCOMPARE(traced->pathText(), byPositions.pathText());
        QVERIFY(samePositions(*traced->dotPositionProvider(), *positions));
    }

    void anUnchangedListKeepsItsPath() {
        Chart c;
        PointList points;
        for (int i = 0; i < 50; ++i)
            points.emplace_back(575 + i, std::sin(i), QStringLiteral("OK"));
        LineSeries* a = series(0, points);
        LineSeries* b = series(1, points);
        c.chart->setSeries({a, b});
        const MLPath before = a->path()->pathData();
        const SharedChartDotList positions = a->dotPositionProvider();
        // The other line's result: line A's series is kept and its list unchanged.
        c.chart->setSeries({a, series(1, points)});
        QVERIFY(a->path()->pathData().sharesPointsWith(before));
        QCOMPARE(a->dotPositionProvider(), positions);
        // A new scale maps again.
        SpectrumModel::getInstance()->setVCenter(1);
        c.chart->drawChart();
        QVERIFY(!a->path()->pathData().sharesPointsWith(before));
        QVERIFY(a->dotPositionProvider() != positions);
        QCOMPARE(a->dotPositionProvider()->size(), points.size());
        SpectrumModel::getInstance()->setVCenter(0);
    }

    // A trace mapped ahead on another thread is what the chart draws for that list while its scale
    // is the one it was mapped for, the same path it would have drawn itself; after a scale change
    // the chart maps the list again.
    void traceMappedAheadIsDrawnWhileTheScaleHolds_data() {
        QTest::addColumn<bool>("rescaled");
        QTest::newRow("unchanged") << false;
        QTest::newRow("scale changed meanwhile") << true;
    }
    void traceMappedAheadIsDrawnWhileTheScaleHolds() {
        QFETCH(bool, rescaled);
        Chart c;
        PointList points;
        for (int i = 0; i < 400; ++i)
            points.emplace_back(575 + i * 0.1, std::sin(i * 0.3) * 20, QStringLiteral("OK"));
        c.chart->setSeries({series(0, points), series(1, {})});
        const std::shared_ptr<TraceWork> work = c.chart->prepareTrace(0);
        auto* prepared = dynamic_cast<PreparedTrace*>(work.get());
        QVERIFY(prepared);
        auto next = std::make_shared<PointList>(points);
        for (auto& p : *next)
            p.amplitude += 1;
        std::thread([&] { work->run(next); }).join();
        QCOMPARE(prepared->path().points().size(), points.size());
        const MLPath made = prepared->path();
        if (rescaled)
            SpectrumModel::getInstance()->setVCenter(2);
        work->deliver();
        auto* s = new LineSeries(0, 1, 1);
        s->setDataProvider(next);
        c.chart->setSeries({s, series(1, {})});
        QCOMPARE(s->path()->pathData().sharesPointsWith(made), !rescaled);
        // Either way, what a trace drawn from its positions is.
        LineSeries byPositions(0, 1, 1);
        byPositions.drawLine(c.chart->getDotsList(*next), c.chart->plotWidth());
        QCOMPARE(s->path()->pathData().points(), byPositions.path()->pathData().points());
        QVERIFY(c.chart->frequencyOrder(next));
        SpectrumModel::getInstance()->setVCenter(0);
    }

    // A fetch may hold its work longer than the chart lives (on the wire, or waiting for a reader, at
    // the application's end): the chart's going takes the pooled buffers back from it, whether its
    // pass ran or not, and a pass after that makes nothing.
    void workLetsItsBuffersGoWithTheChart_data() {
        QTest::addColumn<bool>("ranBefore");
        QTest::newRow("mapped, not yet delivered") << true;
        QTest::newRow("not yet mapped") << false;
    }
    void workLetsItsBuffersGoWithTheChart() {
        QFETCH(bool, ranBefore);
        auto c = std::make_unique<Chart>();
        PointList points;
        for (int i = 0; i < 400; ++i)
            points.emplace_back(575 + i * 0.1, std::sin(i * 0.3) * 20, QStringLiteral("OK"));
        c->chart->setSeries({series(0, points), series(1, {})});
        const std::shared_ptr<TraceWork> work = c->chart->prepareTrace(0);
        auto* prepared = dynamic_cast<PreparedTrace*>(work.get());
        QVERIFY(prepared);
        const auto next = std::make_shared<PointList>(points);
        if (ranBefore) {
            std::thread([&] { work->run(next); }).join();
            QCOMPARE(prepared->path().points().size(), points.size());
            QCOMPARE(next.use_count(), 2);
        }
        c.reset();
        QVERIFY(prepared->path().points().empty());
        QVERIFY(!prepared->list());
        QCOMPARE(next.use_count(), 1);
        std::thread([&] { work->run(next); }).join();
        QVERIFY(!prepared->list());
        QVERIFY(prepared->path().points().empty());
        work->deliver();
    }

    void positionsSurviveTheChartLettingGo() {
        // Positions asked for after the chart's kept traces moved on are mapped from the points then.
        Chart c;
        PointList points{{580, 1, "OK"}, {590, NaN, "OK"}, {600, 3, "WARNING"}};
        QPointer<LineSeries> a = series(0, points);
        c.chart->setSeries({a, series(1, {})});
        // Left out of the chart, the series is deleted only when the event loop runs again.
        for (int i = 0; i < 6; ++i)
            c.chart->setSeries({series(0, {{575, double(i), "OK"}, {576, 1, "OK"}}), series(1, {})});
        QVERIFY(a);
        QVERIFY(samePositions(*a->dotPositionProvider(), *c.chart->getDotsList(points)));
    }

    // Sparse pieces (fewer than four points per pixel column) are never inked, whether the pass
    // looks at a piece once it is complete (a trace that fits the cache) or follows it a block
    // behind (a larger one): the ink is the one every piece of the path gives when built whole.
    void inkIsThatOfEachPieceBuiltWhole_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QList<double>>("spans");
        QTest::newRow("a sweep of 1,200") << QList<int>{1200} << QList<double>{56};
        QTest::newRow("sparse, dense, one point, dense")
            << QList<int>{300, 4000, 1, 900} << QList<double>{20, 10, 0, 2};
        QTest::newRow("a sweep of 100,000") << QList<int>{100000} << QList<double>{56};
        QTest::newRow("large: dense, sparse, dense")
            << QList<int>{20000, 700, 9000} << QList<double>{20, 20, 5};
    }
    void inkIsThatOfEachPieceBuiltWhole() {
        QFETCH(QList<int>, sizes);
        QFETCH(QList<double>, spans);
        const PointList points = pieces(sizes, spans);
        const TraceScale scale{573, 633, -40, 40, 1000, 400};
        const DeviceMapping device{1, 0.25, 1, 0.5, 500};
        MLPath path;
        StrokeInk ink;
        ink.mapping = device;
        mapPath(points, scale, path, &ink);

        MLPath plain;
        mapPath(points, scale, plain);
        QCOMPARE(path.points(), plain.points());
        StrokeInk whole;
        StrokeInkBuilder builder(whole, device);
        for (std::size_t k = 0; k < plain.pieceStarts().size(); ++k) {
            builder.beginPiece();
            builder.add(plain.points().data() + plain.pieceStarts()[k], plain.pieceSize(k));
            builder.endPiece();
        }
        QCOMPARE(ink.inkedPieces, whole.inkedPieces);
        QVERIFY(sameInk(ink, whole));
        QVERIFY(std::count(ink.inkedPieces.begin(), ink.inkedPieces.end(), 0) > 0 || sizes.size() == 1);
    }

    // A piece taken back (its points go back, or it is too sparse) leaves no ink behind: a dense
    // piece after it, over the same pixel columns, is inked as if it came alone.
    void aPieceTakenBackLeavesNoInk_data() {
        QTest::addColumn<bool>("goesBack");
        QTest::newRow("goes back") << true;
        QTest::newRow("sparse") << false;
    }
    void aPieceTakenBackLeavesNoInk() {
        QFETCH(bool, goesBack);
        const DeviceMapping device{1, 0.25, 1, 0.5, 500};
        std::vector<QPointF> dense, first;
        quint32 noise = 777;
        for (int i = 0; i < 4000; ++i) {
            noise = noise * 1103515245u + 12345u;
            dense.emplace_back(100 + i * 0.05, 50 + double(noise >> 16) / 65536.0 * 300);
        }
        if (goesBack) {
            first = dense;
            std::reverse(first.begin() + 2000, first.begin() + 2100);
        } else {
            for (std::size_t i = 0; i < dense.size(); i += 50)
                first.push_back(dense[i]);
        }
        StrokeInk after, alone;
        StrokeInkBuilder builder(after, device);
        builder.beginPiece();
        builder.add(first.data(), first.size());
        QVERIFY(!builder.endPiece());
        builder.beginPiece();
        builder.add(dense.data(), dense.size());
        QVERIFY(builder.endPiece());
        StrokeInkBuilder single(alone, device);
        single.skipPiece();
        single.beginPiece();
        single.add(dense.data(), dense.size());
        QVERIFY(single.endPiece());
        QVERIFY(!alone.columns.empty());
        QVERIFY(sameInk(after, alone));
    }
};

QTEST_MAIN(TstTraceMapping)
#include "tst_tracemapping.moc"
