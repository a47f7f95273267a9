#include "vo/AlertLevel.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <array>
#include <atomic>
#include <memory>

namespace {

// Slots are written once, before the count that covers them is published, and never again: a reader
// that sees an id below the count sees its text.
struct Table {
    std::unique_ptr<std::array<QString, AlertLevel::Capacity>> texts =
        std::make_unique<std::array<QString, AlertLevel::Capacity>>();
    std::atomic<std::uint32_t> count{1}; // slot 0: the empty text
    QMutex lock;
    QHash<QString, std::uint32_t> ids;
};

Table& table() {
    // Never destroyed: a level's text may be read by a static destructor.
    static Table* t = new Table;
    return *t;
}

} // namespace

std::uint32_t AlertLevel::idOf(const QString& text) {
    if (text.isEmpty())
        return 0;
    Table& t = table();
    QMutexLocker locked(&t.lock);
    if (const auto it = t.ids.constFind(text); it != t.ids.cend())
        return *it;
    const std::uint32_t n = t.count.load(std::memory_order_relaxed);
    if (n == Capacity)
        return 0;
    // A copy of its own: the caller's text may be a view into a reply that goes away.
    (*t.texts)[n] = QString(text.constData(), text.size());
    t.ids.insert((*t.texts)[n], n);
    t.count.store(n + 1, std::memory_order_release);
    return n;
}

const QString& AlertLevel::textOf(std::uint32_t id) {
    Table& t = table();
    if (id >= t.count.load(std::memory_order_acquire))
        return (*t.texts)[0];
    return (*t.texts)[id];
}

std::uint32_t AlertLevel::tableSize() {
    return table().count.load(std::memory_order_acquire);
}

QDebug operator<<(QDebug debug, AlertLevel level) {
    return debug << level.text();
}
