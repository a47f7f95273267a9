#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace sim {

// Faults on purpose, for tests: which AMF POSTs go wrong and how. POSTs are counted from 1 over the
// server's life; "every N" hits POST N, 2N, 3N, ... When several rules hit one POST the first of drop,
// HTTP 500, truncate, garbage wins. A dropped or HTTP 500 POST is never processed (it fails on the way
// in); a truncated or garbage reply belongs to a POST that was processed (it fails on the way out).
// A dropped connection closes after the response head, before the body it announces.
class FaultInjector {
public:
    struct Plan {
        int latencyMs = 0;
        int dropEvery = 0;
        int http500Every = 0;
        int truncateEvery = 0;
        int garbageEvery = 0;
    };
    enum class Fault { None, Drop, Http500, Truncate, Garbage };

    explicit FaultInjector(Plan plan) : m_plan(plan) {}

    int latencyMs() const { return m_plan.latencyMs; }
    // Counts one AMF POST and says what happens to it.
    Fault next();

    // The first half of a reply (at least one byte short).
    static QByteArray truncated(const QByteArray& reply);
    // Bytes that are no AMF packet, as long as the reply they replace.
    QByteArray garbage(qsizetype length);

private:
    static bool hits(int every, quint64 count) { return every > 0 && count % quint64(every) == 0; }

    Plan m_plan;
    quint64 m_count = 0;
};

} // namespace sim
