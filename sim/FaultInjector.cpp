/*
 * Picks a fault for each counted POST from the plan's intervals and builds the damaged bodies.
 * next() advances the counter; garbage() mixes in the counter's value at the time of its call.
 */
#include "FaultInjector.h"

#include "DeterministicRandom.h"

#include <algorithm>

namespace sim {

FaultInjector::Fault FaultInjector::next() {
    ++m_count;
    if (hits(m_plan.dropEvery, m_count))
        return Fault::Drop;
    if (hits(m_plan.http500Every, m_count))
        return Fault::Http500;
    if (hits(m_plan.truncateEvery, m_count))
        return Fault::Truncate;
    if (hits(m_plan.garbageEvery, m_count))
        return Fault::Garbage;
    return Fault::None;
}

QByteArray FaultInjector::truncated(const QByteArray& reply) {
    // 9 bytes keep min(4, 8) = 4. An empty reply gives min(0, -1) = -1, which the max lifts to 0.
    return reply.left(std::max<qsizetype>(0, std::min(reply.size() / 2, reply.size() - 1)));
}

QByteArray FaultInjector::garbage(qsizetype length) {
    QByteArray bytes(std::max<qsizetype>(length, 16), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(DeterministicRandom::hash({m_count, quint64(i)}) & 0xFF);
    // An AMF0 packet starts with version 0 or 3: make sure this one cannot pass for one.
    bytes[0] = char(0xFA);
    return bytes;
}

} // namespace sim
