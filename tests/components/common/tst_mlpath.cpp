/*
 * Compares a path that puts off writing its text with a plain writer that produces every command
 * at once. Additions store points and leave text pending until text() is called, so reads are
 * mixed with additions to show that their timing never alters the bytes. Further tests cover
 * parsed text, which is kept as given, and who owns the points after a copy, a move or a loan of
 * storage.
 */
#include "MLPath.h"

#include <QTest>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace {

// What writing each command at once gives: the letter, then both numbers as std::to_chars writes them.
QByteArray written(char command, double x, double y) {
    // A double takes at most 24 characters in this shortest form, as in -2.2250738585072014e-308.
    // Two of them plus the letter and three spaces make 52, so 64 is enough.
    char buf[64];
    char* p = buf;
    *p++ = command;
    *p++ = ' ';
    p = std::to_chars(p, buf + sizeof buf, x).ptr;
    *p++ = ' ';
    p = std::to_chars(p, buf + sizeof buf, y).ptr;
    *p++ = ' ';
    // std::to_chars writes no terminating zero, so the length has to be passed.
    return QByteArray(buf, p - buf);
}

} // namespace

class TestMLPath : public QObject {
    Q_OBJECT

private slots:
    void writesMoveAndLine();
    void lazyTextIsTheEagerText_data();
    void lazyTextIsTheEagerText();
    void appendsAfterParsedText();
    void copiesMovesAndLentStorage();
    void parse_data();
    void parse();
};

void TestMLPath::writesMoveAndLine() {
    MLPath path;
    path.moveTo(0, 10);
    path.lineTo(5, 11.5);
    path.moveTo(0.1 + 0.2, -3);
    QCOMPARE(path.text(), QByteArray("M 0 10 L 5 11.5 M 0.30000000000000004 -3 "));
    // Piece starts are indexes into the points: the second move-to is point 2. A piece ends where
    // the next one starts, and the last one ends with the points, giving sizes 2 and 1.
    QCOMPARE(path.pieceStarts(), (std::vector<std::size_t>{0, 2}));
    QCOMPARE(path.pieceSize(0), std::size_t(2));
    QCOMPARE(path.pieceSize(1), std::size_t(1));
    QCOMPARE(path.points()[2], QPointF(0.30000000000000004, -3));
}

// ops: M and L add the next pair of coordinates, R reads the text.
void TestMLPath::lazyTextIsTheEagerText_data() {
    QTest::addColumn<QByteArray>("ops");
    QTest::addColumn<QList<double>>("coordinates");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("reads between additions")
        << QByteArray("MLRLMRR") << QList<double>{0, 10, 5, 11.5, 6, 12, 0.1 + 0.2, -3};
    // A leading line-to keeps its letter L in the text; it is not turned into a move-to.
    QTest::newRow("line-to on an empty path") << QByteArray("LLRM") << QList<double>{1, 2, 3, 4, 5, 6};
    // Covers negative zero, the smallest and largest doubles, infinities and values near the
    // switch to exponent notation. Infinite coordinates are written out here, whereas parse()
    // leaves such points out.
    QTest::newRow("awkward numbers") << QByteArray("MLLLLLLLR")
                                     << QList<double>{-0.0,
                                                      1e16,
                                                      5e-324,
                                                      -2.2250738585072014e-308,
                                                      1.7976931348623157e308,
                                                      1e-7,
                                                      123456789012345680.0,
                                                      0.001,
                                                      2.5e-3,
                                                      1.0 / 3,
                                                      inf,
                                                      -inf,
                                                      9007199254740993.0,
                                                      -639.0899297246633,
                                                      1e21,
                                                      1e-5};
    QTest::newRow("nothing") << QByteArray("R") << QList<double>{};

    // A long trace with pieces and reads at random places, numbers of every size.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    QByteArray ops;
    QList<double> coordinates;
    // The fixed seed makes the row repeatable. About one step in a hundred reads first, which may
    // hit the still empty path, and about one in twenty starts a new piece.
    for (int i = 0; i < 20000; ++i) {
        if (unit(rng) < 0.01)
            ops += 'R';
        ops += (i == 0 || unit(rng) < 0.05) ? 'M' : 'L';
        // The exponent runs from -20 to 19, so both tiny and huge values occur.
        const double magnitude = std::pow(10.0, std::floor(unit(rng) * 40) - 20);
        coordinates << i * 0.03 << (unit(rng) - 0.5) * magnitude;
    }
    QTest::newRow("long trace") << ops << coordinates;
}

void TestMLPath::lazyTextIsTheEagerText() {
    QFETCH(QByteArray, ops);
    QFETCH(QList<double>, coordinates);
    MLPath path;
    QByteArray eager;
    qsizetype next = 0;
    for (char op : ops) {
        if (op == 'R') {
            QCOMPARE(path.text(), eager);
            // Reading has to write everything outstanding, while each addition below makes the
            // text pending again.
            QVERIFY(!path.isTextPending());
            continue;
        }
        // Two separate statements fix the order, x before y. As two arguments of one call, the
        // increments could run in either order.
        const double x = coordinates[next++];
        const double y = coordinates[next++];
        if (op == 'M')
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
        eager += written(op, x, y);
        QVERIFY(path.isTextPending());
    }
    // The first read writes what is left, the second finds nothing pending. Equal results show
    // that reading twice does not append twice.
    QCOMPARE(path.text(), eager);
    QCOMPARE(path.text(), eager);
}

void TestMLPath::appendsAfterParsedText() {
    MLPath parsed = MLPath::parse("M1,2 3,4");
    QVERIFY(!parsed.isTextPending());
    parsed.lineTo(5, 6);
    parsed.moveTo(7, 8);
    // New commands follow the parsed text directly, without a separator, and the original commas
    // stay as they were.
    QCOMPARE(parsed.text(), QByteArray("M1,2 3,4L 5 6 M 7 8 "));
    MLPath junk = MLPath::parse("junk");
    junk.lineTo(1, 2);
    QCOMPARE(junk.text(), QByteArray("junkL 1 2 "));
    // The unreadable text gave no points, so the line-to adds point 0 and starts the first piece
    // even without a move-to.
    QCOMPARE(junk.pieceStarts(), (std::vector<std::size_t>{0}));
}

void TestMLPath::copiesMovesAndLentStorage() {
    MLPath a;
    a.moveTo(1, 2);
    a.lineTo(3, 4);
    const MLPath copy = a;
    // A copy shares the points until one of the two adds to them.
    QVERIFY(copy.sharesPointsWith(a));
    QCOMPARE(copy.points().data(), a.points().data());
    a.lineTo(5, 6);
    QVERIFY(!copy.sharesPointsWith(a));
    // The copy's text is read here for the first time, after the other path has grown, so it must
    // come from the copy's own points.
    QCOMPARE(copy.text(), QByteArray("M 1 2 L 3 4 "));
    QCOMPARE(a.text(), QByteArray("M 1 2 L 3 4 L 5 6 "));

    MLPath moved = std::move(a);
    QCOMPARE(moved.text(), QByteArray("M 1 2 L 3 4 L 5 6 "));
    // A path moved from starts over.
    QVERIFY(a.isEmpty());
    QVERIFY(a.text().isEmpty());
    a.lineTo(7, 8);
    QCOMPARE(a.text(), QByteArray("L 7 8 "));
    // Assigning replaces the "L 7 8 " gathered since the move; nothing of it may remain.
    a = moved;
    QCOMPARE(a.text(), moved.text());

    // Lent storage is emptied, used alone, and let go with the path; a copy has its own.
    auto storage = std::make_shared<std::vector<QPointF>>(3, QPointF(9, 9));
    {
        MLPath lent(storage);
        QVERIFY(lent.isEmpty());
        lent.moveTo(1, 1);
        MLPath other = lent;
        other.lineTo(2, 2);
        // The copy's second point must not reach the lent vector, which holds just the one point
        // of the lent path.
        QCOMPARE(storage->size(), std::size_t(1));
        QCOMPARE(lent.text(), QByteArray("M 1 1 "));
        QCOMPARE(other.text(), QByteArray("M 1 1 L 2 2 "));
        // The two owners are this test and the lent path. The copy has let go of the storage by
        // now, or the count would be 3.
        QCOMPARE(storage.use_count(), 2);
    }
    QCOMPARE(storage.use_count(), 1);
}

void TestMLPath::parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("pieceSizes");
    QTest::addColumn<QPointF>("lastPoint");
    QTest::newRow("two pieces") << QByteArray("M 0 10 L 5 11 M 10 12 L 12 13 ") << QList<int>{2, 2}
                                << QPointF(12, 13);
    QTest::newRow("lone move") << QByteArray("M 3 4 ") << QList<int>{1} << QPointF(3, 4);
    // A pair of numbers without a letter continues the piece as a line-to, so 3,4 is its second
    // point.
    QTest::newRow("commas and implicit line-to")
        << QByteArray("M1,2 3,4 L5 6") << QList<int>{3} << QPointF(5, 6);
    QTest::newRow("exponent") << QByteArray("M 1e+05 -2.5e-3 L 0 0") << QList<int>{2} << QPointF(0, 0);
    QTest::newRow("stops at a foreign command")
        << QByteArray("M 0 0 L 1 1 C 2 2 3 3 4 4") << QList<int>{2} << QPointF(1, 1);
    // The incomplete line-to adds no point; what was read before it stays.
    QTest::newRow("stops at a missing number") << QByteArray("M 0 0 L 1") << QList<int>{1} << QPointF(0, 0);
    // Just the infinite point is dropped. Reading goes on and 2 2 joins the same piece, which
    // therefore has two points.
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
    // back() on an empty vector is undefined, so the last point is not compared for rows that
    // yield no points.
    if (!path.points().empty())
        QCOMPARE(path.points().back(), lastPoint);
    // The source text comes back byte for byte, including parts that gave no points.
    QCOMPARE(path.text(), text);
}

QTEST_APPLESS_MAIN(TestMLPath)
#include "tst_mlpath.moc"
