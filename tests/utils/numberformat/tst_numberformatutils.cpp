/*
 * Checks two ways of writing a double: with two fixed decimals, and with the fewest characters
 * that still read back as the same value. Tables pin hand-picked cases for both. The shortest form
 * is then compared with std::to_chars over more than a million values, through the buffer-writing
 * function rather than the QString one. The slots share no state and can run in any order.
 */
#include "utils/NumberFormatUtils.h"

#include <QTest>
#include <bit>
#include <charconv>
#include <cmath>
#include <random>

class TestNumberFormatUtils : public QObject {
    Q_OBJECT

private slots:
    void twoDecimals_data();
    void twoDecimals();
    void shortest_data();
    void shortest();
    void shortestMatchesStandardLibrary();
};

// Rounding goes by the stored binary value, with exact halves away from zero. A result of zero
// carries no minus sign, and NaN gives empty text.
void TestNumberFormatUtils::twoDecimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 603.0 << "603.00";
    QTest::newRow("negative") << -0.456 << "-0.46";
    QTest::newRow("label bottom") << -0.5 << "-0.50";
    // 0.125 is exact in binary, so this is a true tie; rounding half to even would give 0.12.
    QTest::newRow("exact half up") << 0.125 << "0.13";
    QTest::newRow("exact half away from zero") << -0.125 << "-0.13";
    QTest::newRow("exact half 2.5 cents") << 2.375 << "2.38";
    // 1.005 and 2.675 are stored a little below the half, so they round down.
    QTest::newRow("binary below half") << 1.005 << "1.00";
    // In double arithmetic 2.675 * 100 becomes exactly 267.5, so scaling and then rounding would
    // give 2.68.
    QTest::newRow("binary below half 2") << 2.675 << "2.67";
    // 0.025 is stored a little above the half, 0.015 a little below.
    QTest::newRow("binary above half") << 0.025 << "0.03";
    QTest::newRow("binary below half 3") << 0.015 << "0.01";
    QTest::newRow("negative rounding to zero") << -0.001 << "0.00";
    QTest::newRow("negative zero") << -0.0 << "0.00";
    QTest::newRow("negative half cent away") << -0.005 << "-0.01";
    QTest::newRow("nan") << qQNaN() << "";
    // This is 1e19 hundredths, more than a signed 64-bit integer holds (about 9.2e18).
    QTest::newRow("large") << 1e17 << "100000000000000000.00";
    QTest::newRow("tiny") << 1e-300 << "0.00";
    QTest::newRow("subnormal") << -4.9e-324 << "0.00";
    // From 2^53 on a double has no fractional part; these two rows sit on either side of that
    // limit.
    QTest::newRow("just below 2^53") << 9007199254740991.0 << "9007199254740991.00";
    QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992.00";
    // The rounding carries through both decimals into a new leading digit.
    QTest::newRow("carry") << 9.999 << "10.00";
}

void TestNumberFormatUtils::twoDecimals() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberFormatUtils::twoDecimals(value), text);
}

void TestNumberFormatUtils::shortest_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("whole") << 270.0 << "270";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("sum") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("negative") << -12.5 << "-12.5";
    QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333";
    QTest::newRow("scientific is shorter") << 100000.0 << "1e+05";
    // 0.001 and 1e-03 are both five characters, and a tie goes to the plain form; 0.0001 is one
    // longer than 1e-04, so the next row switches.
    QTest::newRow("small") << 0.001 << "0.001";
    QTest::newRow("smaller") << 0.0001 << "1e-04";
    // 2^53 + 1 can't be stored, so the literal itself already becomes 9007199254740992.
    QTest::newRow("big whole") << 9007199254740993.0 << "9007199254740992";
    QTest::newRow("nan") << qQNaN() << "nan";
}

void TestNumberFormatUtils::shortest() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberFormatUtils::shortest(value), text);
}

// The fast route must agree byte for byte with std::to_chars: random bit patterns, random values in
// the magnitudes of plot positions, short decimals and the neighbours of every power of two.
void TestNumberFormatUtils::shortestMatchesStandardLibrary() {
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 rng(20240607);
    int mismatches = 0;
    QString first;
    // Counts mismatches and keeps the first, since a QVERIFY in here would leave only the lambda.
    // Both writers return the end of their text, so lengths come from pointers, not a terminator.
    auto check = [&](double v) {
        char fast[NumberFormatUtils::kShortestRoom];
        char reference[NumberFormatUtils::kShortestRoom];
        const char* fe = NumberFormatUtils::writeShortest(fast, v);
        const char* re = std::to_chars(reference, reference + sizeof reference, v).ptr;
        if (QByteArrayView(fast, fe - fast) != QByteArrayView(reference, re - reference)) {
            if (mismatches++ == 0)
                first = QString::fromLatin1(reference, re - reference) + " written as " +
                        QString::fromLatin1(fast, fe - fast);
        }
    };
    for (int i = 0; i < 300000; ++i) {
        const double v = std::bit_cast<double>(rng());
        if (!std::isnan(v))
            check(v);
    }
    // Random sign and mantissa, with magnitudes from 2^-12 (about 0.00024) to just under 2^59.
    std::uniform_int_distribution<int> exponent(-12, 58);
    for (int i = 0; i < 600000; ++i) {
        const uint64_t bits = (rng() & ((uint64_t(1) << 52) - 1)) | (uint64_t(1023 + exponent(rng)) << 52) |
                              ((rng() & 1) << 63);
        check(std::bit_cast<double>(bits));
    }
    // Powers of ten give short decimals; 3 and 7 mostly give long ones.
    const double divisors[] = {1, 10, 100, 1000, 3, 7, 60, 1200};
    for (int i = 0; i < 200000; ++i)
        check(double(int64_t(rng() % 20000000) - 10000000) / divisors[i % 8]);
    // With a zero mantissa the bits are a power of two, and adding d steps to adjacent doubles; a
    // negative d wraps and borrows from the exponent. The gap below a power of two is half the one
    // above, which changes which digits suffice.
    for (int e = 1; e < 2046; ++e) {
        for (int d = -2; d <= 2; ++d)
            check(std::bit_cast<double>((uint64_t(e) << 52) + uint64_t(int64_t(d))));
    }
    // Trailing zeros test the choice of notation: 100000 becomes 1e+05, while 1200000 ties with
    // 1.2e+06 and stays plain.
    for (int i = 1; i < 100000; ++i) {
        check(double(i));
        check(i * 1000.0);
        check(i * 0.001);
    }
    QVERIFY2(mismatches == 0, qPrintable(QString::number(mismatches) + " mismatches, first: " + first));
}

QTEST_APPLESS_MAIN(TestNumberFormatUtils)
#include "tst_numberformatutils.moc"
