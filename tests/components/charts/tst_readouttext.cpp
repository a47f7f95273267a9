// A read-out's value texts: each shows its read-out's text as it changes (NaN as nothing), is as wide
// as the wider of its text and its box, and inks its glyphs right-aligned in the box.
#include "MeasureDisplay.h"
#include "ReadoutText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

class TstReadoutText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void showsItsPartOfTheReadout() {
        MeasureDisplay readout;
        ReadoutText frequency, lineA, lineB;
        frequency.setReadout(&readout);
        frequency.setPart(ReadoutText::Frequency);
        readout.setLineAValue(-3.5);
        // A text set before the view joins is shown when it joins.
        lineA.setPart(ReadoutText::LineA);
        lineA.setReadout(&readout);
        QCOMPARE(lineA.text(), QString("-3.50"));
        lineB.setReadout(&readout);
        lineB.setPart(ReadoutText::LineB);
        QSignalSpy emptied(&frequency, &ReadoutText::emptyChanged);
        readout.setFrequency(603.145);
        readout.setLineBValue(12);
        QCOMPARE(frequency.text(), readout.frequencyText());
        QCOMPARE(lineB.text(), QString("12.00"));
        QVERIFY(!frequency.isEmpty());
        readout.clear();
        QCOMPARE(frequency.text(), QString());
        QCOMPARE(lineA.text(), QString());
        QVERIFY(frequency.isEmpty());
        QCOMPARE(emptied.count(), 2);
        // Moved to another part, and let go with its read-out.
        lineB.setPart(ReadoutText::LineA);
        readout.setLineAValue(1);
        readout.setLineBValue(2);
        QCOMPARE(lineB.text(), QString("1.00"));
        {
            MeasureDisplay other;
            lineB.setReadout(&other);
            other.setLineAValue(7);
            QCOMPARE(lineB.text(), QString("7.00"));
        }
        QVERIFY(!lineB.readout());
        readout.setLineAValue(4);
        QCOMPARE(lineB.text(), QString("7.00"));
    }

    void isAsWideAsItsTextOrItsBox() {
        ReadoutText text;
        text.setPixelSize(20);
        text.setMinimumWidth(40);
        text.setText("1.00");
        QFont font = QGuiApplication::font();
        font.setPixelSize(20);
        const QFontMetricsF metrics(font);
        for (const QString& t : {QString("1.00"), QString("-100.25"), QString("603.15 dB"), QString()}) {
            text.setText(t);
            qreal advances = 0;
            for (QChar c : t)
                advances += metrics.horizontalAdvance(c);
            QCOMPARE(text.contentWidth(), advances);
            QCOMPARE(text.implicitWidth(), std::max<qreal>(40, advances));
        }
        QCOMPARE(text.implicitHeight(), metrics.height());
        QCOMPARE(text.baselineOffset(), metrics.ascent());
    }

    // The glyphs are drawn, right-aligned: the ink spans about the text's advance and ends at the
    // box's right edge; a new text is drawn in place of the old one.
    void inksItsTextRightAligned() {
        QQuickWindow window;
        window.resize(300, 80);
        window.setColor(Qt::white);
        ReadoutText* text = new ReadoutText(window.contentItem());
        text->setPixelSize(24);
        text->setColor(Qt::black);
        text->setX(40);
        text->setY(20);
        text->setWidth(200);
        text->setText("-88.88");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto inkedColumns = [&](const QImage& image) {
            int left = image.width(), right = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            return std::pair(left, right);
        };
        const QImage first = window.grabWindow();
        const auto [left, right] = inkedColumns(first);
        QVERIFY2(right > left, "nothing drawn");
        QVERIFY2(std::abs(right - 240) <= 3, qPrintable(QString("ink ends at %1").arg(right)));
        QVERIFY2(std::abs((right - left) - text->contentWidth()) <= 4,
                 qPrintable(QString("ink %1..%2 for %3").arg(left).arg(right).arg(text->contentWidth())));
        text->setText("1");
        const QImage second = window.grabWindow();
        const auto [left2, right2] = inkedColumns(second);
        QVERIFY(right2 > left2);
        QVERIFY(left2 > left + 20);
        text->setText(QString());
        QCOMPARE(inkedColumns(window.grabWindow()).second, -1);
    }
};

QTEST_MAIN(TstReadoutText)
#include "tst_readouttext.moc"
