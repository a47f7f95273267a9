// A point's alert level: the text it was made from, the same number for the same text whichever
// thread made it first, and a bounded table.
#include "vo/FrequencyLineChartPointVO.h"

#include <QTest>
#include <thread>
#include <vector>

class TstAlertLevel : public QObject {
    Q_OBJECT

private slots:
    void readsAsItsText() {
        const FrequencyLineChartPointVO p(600, -3, QStringLiteral("WARNING"));
        QCOMPARE(p.alertLevel.text(), QStringLiteral("WARNING"));
        const QString& asText = p.alertLevel;
        QCOMPARE(asText, QStringLiteral("WARNING"));
        QVERIFY(p.alertLevel == QStringLiteral("WARNING"));
        QVERIFY(p.alertLevel != QStringLiteral("OK"));
        QVERIFY(p.alertLevel == QLatin1String("WARNING"));
        QCOMPARE(p.alertLevel, AlertLevel(QStringLiteral("WARNING")));
        QVERIFY(AlertLevel(QStringLiteral("WARNING")) != AlertLevel(QStringLiteral("warning")));
        // No level and an empty one are the same: the empty text.
        QVERIFY(FrequencyLineChartPointVO().alertLevel.isEmpty());
        QCOMPARE(AlertLevel(QString()), AlertLevel(QStringLiteral("")));
        QCOMPARE(AlertLevel().text(), QString());
        // A level outlives the text it came from.
        AlertLevel kept;
        {
            QString made = QStringLiteral("ALERT-") + QString::number(7);
            kept = made;
            made[0] = u'x';
        }
        QCOMPARE(kept.text(), QStringLiteral("ALERT-7"));
    }

    // Decoders on several threads meet the same new texts at once: each text gets one number.
    void threadsAgreeOnNumbers() {
        constexpr int threads = 4;
        constexpr int texts = 50;
        std::vector<std::vector<std::uint32_t>> seen(threads, std::vector<std::uint32_t>(texts));
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([t, &seen] {
                for (int i = 0; i < texts; ++i) {
                    const int k = (t % 2) ? texts - 1 - i : i;
                    seen[std::size_t(t)][std::size_t(k)] =
                        AlertLevel(QStringLiteral("shared level %1").arg(k)).id();
                }
            });
        }
        for (std::thread& w : workers)
            w.join();
        for (int i = 0; i < texts; ++i) {
            for (int t = 1; t < threads; ++t)
                QCOMPARE(seen[std::size_t(t)][std::size_t(i)], seen[0][std::size_t(i)]);
            QCOMPARE(AlertLevel::textOf(seen[0][std::size_t(i)]), QStringLiteral("shared level %1").arg(i));
        }
    }

    // Last: it fills the process's table. A server sending ever new texts cannot grow it beyond its
    // bound; what came before keeps its text.
    void theTableIsBounded() {
        const AlertLevel before(QStringLiteral("OK"));
        for (std::uint32_t i = AlertLevel::tableSize(); i < AlertLevel::Capacity; ++i)
            QVERIFY(!AlertLevel(QStringLiteral("filler %1").arg(i)).isEmpty());
        QCOMPARE(AlertLevel::tableSize(), AlertLevel::Capacity);
        QVERIFY(AlertLevel(QStringLiteral("one too many")).isEmpty());
        QCOMPARE(AlertLevel::tableSize(), AlertLevel::Capacity);
        QCOMPARE(AlertLevel(QStringLiteral("OK")), before);
        QCOMPARE(before.text(), QStringLiteral("OK"));
        QCOMPARE(AlertLevel(QStringLiteral("filler %1").arg(AlertLevel::Capacity - 1)).text(),
                 QStringLiteral("filler %1").arg(AlertLevel::Capacity - 1));
    }
};

QTEST_GUILESS_MAIN(TstAlertLevel)
#include "tst_alertlevel.moc"
