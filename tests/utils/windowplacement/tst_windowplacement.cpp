/*
 * Checks the rectangle a window opens with, worked out from the screen's available area and the
 * one remembered, if any. initial() runs once per row of initial_data(). A remembered rectangle on
 * the screen is kept, or cut to the screen's size; the other rows expect the centred default.
 */
#include "utils/WindowPlacement.h"

#include <QTest>

using Placement = std::optional<QRect>;
Q_DECLARE_METATYPE(Placement)

class TstWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void initial_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<Placement>("remembered");
        QTest::addColumn<QRect>("expected");
        const QRect fullHd(0, 0, 1920, 1050);
        // 1920 and 1050 times 0.9 give 1728 and 945; half of what is left is 96 and 52.5, and the
        // half pixel is dropped.
        QTest::newRow("first run: nine tenths, centred") << fullHd << Placement() << QRect(96, 52, 1728, 945);
        QTest::newRow("first run on a small screen")
            << QRect(0, 0, 1024, 740) << Placement() << QRect(51, 37, 921, 666);
        QTest::newRow("remembered") << fullHd << Placement(QRect(200, 100, 1300, 900))
                                    << QRect(200, 100, 1300, 900);
        QTest::newRow("on a second screen to the right")
            << QRect(1920, 0, 1280, 1024) << Placement(QRect(2000, 50, 1000, 800))
            << QRect(2000, 50, 1000, 800);
        QTest::newRow("screen now smaller: shrunk to it")
            << QRect(0, 0, 1280, 770) << Placement(QRect(10, 10, 1800, 1000)) << QRect(10, 10, 1280, 770);
        QTest::newRow("off the screen now")
            << fullHd << Placement(QRect(2500, 100, 1000, 800)) << QRect(96, 52, 1728, 945);
        QTest::newRow("title bar above the screen")
            << fullHd << Placement(QRect(100, -300, 1000, 800)) << QRect(96, 52, 1728, 945);
        QTest::newRow("too small to be a window")
            << fullHd << Placement(QRect(100, 100, 50, 40)) << QRect(96, 52, 1728, 945);
    }
    void initial() {
        QFETCH(QRect, available);
        QFETCH(Placement, remembered);
        QTEST(WindowPlacement::initial(available, remembered), "expected");
    }
};

// The screens here are plain rectangles, so no application object is needed.
QTEST_APPLESS_MAIN(TstWindowPlacement)
#include "tst_windowplacement.moc"
