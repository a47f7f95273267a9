#include "MLPath.h"

#include <QTest>

class TestMLPath : public QObject {
    Q_OBJECT

private slots:
    void writesMoveAndLine();
    void parse_data();
    void parse();
};

void TestMLPath::writesMoveAndLine() {
    MLPath path;
    path.moveTo(0, 10);
    path.lineTo(5, 11.5);
    path.moveTo(0.1 + 0.2, -3);
    QCOMPARE(path.text(), QByteArray("M 0 10 L 5 11.5 M 0.30000000000000004 -3 "));
    QCOMPARE(path.pieceStarts(), (std::vector<std::size_t>{0, 2}));
    QCOMPARE(path.pieceSize(0), std::size_t(2));
    QCOMPARE(path.pieceSize(1), std::size_t(1));
    QCOMPARE(path.points()[2], QPointF(0.30000000000000004, -3));
}

void TestMLPath::parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("pieceSizes");
    QTest::addColumn<QPointF>("lastPoint");
    QTest::newRow("two pieces") << QByteArray("M 0 10 L 5 11 M 10 12 L 12 13 ") << QList<int>{2, 2}
                                << QPointF(12, 13);
    QTest::newRow("lone move") << QByteArray("M 3 4 ") << QList<int>{1} << QPointF(3, 4);
    QTest::newRow("commas and implicit line-to")
        << QByteArray("M1,2 3,4 L5 6") << QList<int>{3} << QPointF(5, 6);
    QTest::newRow("exponent") << QByteArray("M 1e+05 -2.5e-3 L 0 0") << QList<int>{2} << QPointF(0, 0);
    QTest::newRow("stops at a foreign command")
        << QByteArray("M 0 0 L 1 1 C 2 2 3 3 4 4") << QList<int>{2} << QPointF(1, 1);
    QTest::newRow("stops at a missing number") << QByteArray("M 0 0 L 1") << QList<int>{1} << QPointF(0, 0);
    QTest::newRow("leaves out infinities")
        << QByteArray("M 0 0 L inf 1 L 2 2") << QList<int>{2} << QPointF(2, 2);
    QTest::newRow("garbage") << QByteArray("\x01\xff junk") << QList<int>{} << QPointF();
}

void TestMLPath::parse() {
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, pieceSizes);
    QFETCH(QPointF, lastPoint);
    const MLPath path = MLPath::parse(text);
    QList<int> sizes;
    for (std::size_t i = 0; i < path.pieceStarts().size(); ++i)
        sizes.append(int(path.pieceSize(i)));
    QCOMPARE(sizes, pieceSizes);
    if (!path.points().empty())
        QCOMPARE(path.points().back(), lastPoint);
    QCOMPARE(path.text(), text);
}

QTEST_APPLESS_MAIN(TestMLPath)
#include "tst_mlpath.moc"
