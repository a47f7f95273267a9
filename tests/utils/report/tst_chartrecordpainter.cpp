// The chart's record from fixed traces at a fixed time: what its caption and axes say, its size, and
// where its traces, reference and markers land in the picture.
#include "ChartRecordPainter.h"
#include "ThemePalette.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimeZone>

class TstChartRecordPainter : public QObject {
    Q_OBJECT

    static PointList flat(double from, double to, double level) {
        PointList out;
        for (int i = 0; from + i * 0.05 <= to + 1e-9; ++i)
            out.emplace_back(from + i * 0.05, level, QStringLiteral("OK"));
        return out;
    }

    // Line 1 at 3.0 and line 2 at 1.0 over the default view (573 to 633 MHz, -0.5 to 4.5), both
    // markers placed.
    static SpectrumReport::Input fixedPair() {
        SpectrumReport::Input in;
        in.time = QDateTime(QDate(2026, 12, 31), QTime(0, 40, 12), QTimeZone::utc());
        in.lines[0] = {QStringLiteral("10.0.0.1"), SpectrumReport::LineState::Live, flat(573, 633, 3.0)};
        in.lines[1] = {QStringLiteral("10.0.0.2"), SpectrumReport::LineState::Held, flat(573, 633, 1.0)};
        in.profile = SpectrumAnalysisProfile(573, 633, 6, 120);
        in.displayMode = QStringLiteral("max");
        in.amplitudeUnit = QStringLiteral("dBmV");
        in.markerA = {true, QStringLiteral("585.25"), QStringLiteral("3.00"), QStringLiteral("1.00"), 585.25};
        in.markerB = {true, QStringLiteral("621.50"), QStringLiteral("3.00"), QStringLiteral("1.00"), 621.5};
        in.deltaFrequencyText = QStringLiteral("36.25");
        in.deltaLineAText = QStringLiteral("0.00");
        in.deltaLineBText = QStringLiteral("0.00");
        return in;
    }

    static QPointF at(const SpectrumReport::Input& in, const QRectF& plot, double f, double a) {
        const double fMin = in.centerFrequency - 5 * in.hUnit, aMin = in.vCenter - 5 * in.vUnit;
        return {plot.left() + (f - fMin) / (10 * in.hUnit) * plot.width(),
                plot.bottom() - (a - aMin) / (10 * in.vUnit) * plot.height()};
    }

    // Pixels of `colour` (within a tolerance, the colour as blended over white) in a small box.
    static int pixelsNear(const QImage& image, QPointF centre, const QColor& colour, int radius = 3) {
        int n = 0;
        for (int y = int(centre.y()) - radius; y <= int(centre.y()) + radius; ++y)
            for (int x = int(centre.x()) - radius; x <= int(centre.x()) + radius; ++x) {
                if (!image.rect().contains(x, y))
                    continue;
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                    std::abs(c.blue() - colour.blue()) < 40)
                    ++n;
            }
        return n;
    }

    static QColor overWhite(const QString& role) {
        return ThemePalette::classic().shown(role, QStringLiteral("plot"));
    }

private slots:
    void captionOfAFixedPair() {
        const QStringList expected{
            "Line 1: modem 10.0.0.1, live",
            "Line 2: modem 10.0.0.2, held",
            "Profile: 573–633 MHz, segments of 6 MHz, 120 bins per segment",
            "Display mode: max",
            "Time: 2026-12-31 01:40:12 (local time, UTC+01:00) · 2026-12-31 00:40:12 UTC",
            "Marker A: 585.25 MHz · line 1 3.00 dBmV · line 2 1.00 dBmV",
            "Marker B: 621.50 MHz · line 1 3.00 dBmV · line 2 1.00 dBmV",
            "B − A: 36.25 MHz · line 1 0.00 dB · line 2 0.00 dB",
        };
        QCOMPARE(ChartRecordPainter::captionTexts(fixedPair()), expected);
    }

    // What changes the caption: a line off drops its read-outs, an unplaced marker says so, averaging
    // joins the mode, a marker without a value shows a dash; a reference and limits add their lines.
    void captionFollowsTheState() {
        SpectrumReport::Input in = fixedPair();
        in.lines[1] = {QString(), SpectrumReport::LineState::Off, {}};
        in.markerB = {};
        in.markerA.lineAText.clear();
        in.deltaFrequencyText.clear();
        in.averageSweeps = 16;
        in.amplitudeUnit.clear();
        QStringList texts = ChartRecordPainter::captionTexts(in);
        QCOMPARE(texts.value(1), QString("Line 2: no modem, off"));
        QCOMPARE(texts.value(3), QString("Display mode: max, averaging 16 sweeps"));
        QCOMPARE(texts.value(5), QString("Marker A: 585.25 MHz · line 1 —"));
        QCOMPARE(texts.value(6), QString("Marker B: not placed"));
        QCOMPARE(texts.size(), 7);
        QVERIFY(!texts.join('\n').contains("Reference") && !texts.join('\n').contains("Verdict"));

        in = fixedPair();
        in.reference = flat(573, 633, 2.0);
        in.referenceName = QStringLiteral("node 4 handover");
        in.limits.lower = 2.0;
        const QList<ChartRecordPainter::CaptionLine> lines = ChartRecordPainter::caption(in);
        QCOMPARE(lines.value(8).text, QString("Reference (dashed): node 4 handover"));
        QCOMPARE(lines.value(8).swatch, ChartRecordPainter::Swatch::Reference);
        // Line 2 at 1.0 lies below 2.0 in all eleven channels with a level in view (the two at the
        // edges half in view).
        QCOMPARE(lines.value(9).text, QString("Verdict: Line 2: 11 channels below 2.0 dBmV"));
        QCOMPARE(lines.value(9).swatch, ChartRecordPainter::Swatch::Fail);
        in.limits.lower = 0.5;
        QCOMPARE(ChartRecordPainter::caption(in).value(9),
                 (ChartRecordPainter::CaptionLine{"Verdict: Pass", ChartRecordPainter::Swatch::Pass}));
        for (auto& line : in.lines)
            line.points.clear();
        QCOMPARE(ChartRecordPainter::captionTexts(in).value(9), QString("Verdict: no level to judge"));
    }

    void axesInTheirUnits() {
        SpectrumReport::Input in = fixedPair();
        in.centerFrequency = 609;
        in.hUnit = 3;
        in.vCenter = -5;
        in.vUnit = 1;
        const QStringList f = ChartRecordPainter::frequencyLabels(in);
        QCOMPARE(f.size(), 11);
        QCOMPARE(f.first(), QString("594.00"));
        QCOMPARE(f.value(5), QString("609.00"));
        QCOMPARE(f.last(), QString("624.00"));
        QCOMPARE(ChartRecordPainter::amplitudeLabels(in),
                 (QStringList{"0.00", "-1.00", "-2.00", "-3.00", "-4.00", "-5.00", "-6.00", "-7.00", "-8.00",
                              "-9.00", "-10.00"}));
        QCOMPARE(ChartRecordPainter::frequencyTitle(), QString("Frequency (MHz)"));
        QCOMPARE(ChartRecordPainter::amplitudeTitle(in), QString("Amplitude (dBmV)"));
        in.amplitudeUnit.clear();
        QCOMPARE(ChartRecordPainter::amplitudeTitle(in), QString("Amplitude"));
    }

    void sizeAndTextOfTheImage_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("the record's own") << ChartRecordPainter::kSize;
        QTest::newRow("small") << QSize(640, 480);
        QTest::newRow("tall") << QSize(800, 1400);
    }

    void sizeAndTextOfTheImage() {
        QFETCH(QSize, size);
        const SpectrumReport::Input in = fixedPair();
        const QImage image = ChartRecordPainter::render(in, size);
        QCOMPARE(image.size(), size);
        QCOMPARE(image.text("Description"), ChartRecordPainter::captionTexts(in).join('\n'));
        QCOMPARE(image.text("Creation Time"), QString("2026-12-31T00:40:12Z"));
        // The plot takes most of the picture, the caption and the axes the rest.
        const QRectF plot = ChartRecordPainter::plotRect(in, QSizeF(size));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(plot));
        QVERIFY2(plot.height() > size.height() * 0.4, qPrintable(QString::number(plot.height())));
        QVERIFY(plot.width() > size.width() * 0.8);
    }

    // The traces where their values put them, the reference dashed, the markers at their frequencies,
    // and nothing of a trace outside the plot.
    void drawnWhereTheValuesSay() {
        SpectrumReport::Input in = fixedPair();
        in.reference = flat(573, 633, 2.0);
        // Line 2 runs above the view: clipped at the plot's top edge.
        in.lines[1].points = flat(573, 633, 9.0);
        // Line 1 dense (many points to a pixel column) with one point up at 4.0: kept, not averaged away.
        in.lines[0].points.clear();
        for (int i = 0; i <= 60000; ++i)
            in.lines[0].points.emplace_back(573 + i * 0.001, i == 27000 ? 4.0 : 3.0, QStringLiteral("OK"));
        const QImage image = ChartRecordPainter::render(in);
        const QRectF plot = ChartRecordPainter::plotRect(in, QSizeF(image.size()));
        const QColor lineA = overWhite("lineA");
        QVERIFY(pixelsNear(image, at(in, plot, 600, 3.0), lineA) > 0);
        QVERIFY(pixelsNear(image, at(in, plot, 600, 4.0), lineA, 1) > 0);
        QCOMPARE(pixelsNear(image, at(in, plot, 590, 4.0), lineA), 0);
        QCOMPARE(pixelsNear(image, at(in, plot, 600, 1.0), lineA), 0);
        QCOMPARE(pixelsNear(image, plot.topLeft() + QPointF(plot.width() / 3, -12), overWhite("lineB"), 6),
                 0);

        // Along the reference at 2.0: its colour, with gaps.
        const QColor reference = overWhite("reference");
        int on = 0, off = 0;
        const QPointF from = at(in, plot, 577, 2.0), to = at(in, plot, 581, 2.0);
        for (int x = int(from.x()); x < int(to.x()); ++x)
            (pixelsNear(image, QPointF(x, from.y()), reference, 0) > 0 ? on : off) += 1;
        QVERIFY2(on > 10 && off > 10, qPrintable(QString("%1 on, %2 off").arg(on).arg(off)));

        // Marker A's line from top to bottom at 585.25.
        const QColor markerA = ThemePalette::classic().colour("markerA");
        for (double a : {0.0, 2.5, 4.0})
            QVERIFY(pixelsNear(image, at(in, plot, 585.25, a), overWhite("markerA"), 2) > 0 ||
                    pixelsNear(image, at(in, plot, 585.25, a), markerA, 2) > 0);
        // Not where no marker stands.
        QCOMPARE(pixelsNear(image, at(in, plot, 610, 0.5), markerA, 2), 0);
    }
};

int main(int argc, char* argv[]) {
    // Local time one hour ahead of UTC, so the caption's two times differ.
    qputenv("TZ", "CET-1");
    QGuiApplication app(argc, argv);
    TstChartRecordPainter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chartrecordpainter.moc"
