/*
 * Checks when a line counts as cut off from the server, and what the banner then says. The
 * isSilent table feeds line states, a current time and a refresh period in milliseconds to a pure
 * comparison, so no clock or network is involved. The bannerText table varies the refresh period
 * against one fixed moment.
 */
#include "utils/ServerSilence.h"

#include <QDateTime>
#include <QTest>

using ServerSilence::Line;
Q_DECLARE_METATYPE(ServerSilence::Line)

class TstServerSilence : public QObject {
    Q_OBJECT

private slots:
    void isSilent_data();
    void isSilent();
    void bannerText_data();
    void bannerText();
};

void TstServerSilence::isSilent_data() {
    QTest::addColumn<Line>("line");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<double>("refresh");
    QTest::addColumn<bool>("silent");
    // Waiting since 0; a fetch sent at `sent`.
    const auto failed = [](bool on = true, bool held = false) { return Line{on, held, 0, true, false, 0}; };
    // Nothing has failed here, so the age of the unanswered fetch decides.
    const auto outstanding = [](qint64 sent) { return Line{true, false, 0, false, true, sent}; };
    QTest::newRow("failed, just under three periods") << failed() << qint64(2999) << 1000.0 << false;
    // The limit is inclusive: 3 × 1000 ms is reached at exactly 3000.
    QTest::newRow("failed, three periods") << failed() << qint64(3000) << 1000.0 << true;
    QTest::newRow("failed at 300 ms, 0.9 s") << failed() << qint64(900) << 300.0 << true;
    QTest::newRow("failed at 2000 ms, 5 s") << failed() << qint64(5000) << 2000.0 << false;
    QTest::newRow("no sweep but nothing failed")
        << Line{true, false, 0, false, false, 0} << qint64(60000) << 1000.0 << false;
    // The time runs from the sending, 30000 - 100 = 29900 ms, not from the start of the wait at 0,
    // which would already make 30 s. Three refresh periods have long passed and do not matter
    // here.
    QTest::newRow("outstanding 29.9 s") << outstanding(100) << qint64(30000) << 1000.0 << false;
    QTest::newRow("outstanding 30 s") << outstanding(0) << qint64(30000) << 1000.0 << true;
    QTest::newRow("held") << failed(true, true) << qint64(60000) << 1000.0 << false;
    QTest::newRow("off") << failed(false) << qint64(60000) << 1000.0 << false;
    // Without this case, three periods of 0 ms would be over at once.
    QTest::newRow("no refresh period") << failed() << qint64(60000) << 0.0 << false;
}

void TstServerSilence::isSilent() {
    QFETCH(Line, line);
    QFETCH(qint64, now);
    QFETCH(double, refresh);
    QTEST(ServerSilence::isSilent(line, now, refresh), "silent");
}

void TstServerSilence::bannerText_data() {
    QTest::addColumn<double>("refresh");
    QTest::addColumn<QString>("every");
    QTest::newRow("1000 ms") << 1000.0 << "1";
    QTest::newRow("300 ms") << 300.0 << "0.3";
    QTest::newRow("1500 ms") << 1500.0 << "1.5";
    QTest::newRow("2000 ms") << 2000.0 << "2";
}

void TstServerSilence::bannerText() {
    QFETCH(double, refresh);
    QFETCH(QString, every);
    // Built in local time, as the banner shows it; the 640 ms must be cut off, since rounding
    // would give 14:02:12.
    const QDateTime at(QDate(2026, 12, 31), QTime(14, 2, 11, 640));
    QCOMPARE(ServerSilence::bannerText(at.toMSecsSinceEpoch(), refresh),
             QString::fromUtf8("No answer from the server since 14:02:11 \xE2\x80\x94 retrying every %1 s")
                 .arg(every));
}

QTEST_APPLESS_MAIN(TstServerSilence)
#include "tst_serversilence.moc"
