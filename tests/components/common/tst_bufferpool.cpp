#include "BufferPool.h"

#include <QTest>
#include <vector>

using Buffer = std::vector<int>;

class TestBufferPool : public QObject {
    Q_OBJECT

private slots:
    void lendsOnlyWhatNobodyHolds();
    void prefersTheSmallestThatFits();
    void keepsNoMoreThanItsLimit();
};

void TestBufferPool::lendsOnlyWhatNobodyHolds() {
    BufferPool<Buffer> pool;
    std::shared_ptr<const Buffer> held = pool.take(10);
    const Buffer* first = held.get();
    auto other = pool.take(10);
    QVERIFY(other.get() != first);
    other->assign(10, 7);
    const Buffer* second = other.get();
    other.reset();
    // Free again, with its room and its contents as last left.
    auto again = pool.take(10);
    QCOMPARE(again.get(), second);
    QCOMPARE(again->size(), std::size_t(10));
    QVERIFY(pool.take(1).get() != first);
    QCOMPARE(pool.size(), std::size_t(3));
}

void TestBufferPool::prefersTheSmallestThatFits() {
    BufferPool<Buffer> pool;
    std::vector<std::shared_ptr<Buffer>> lent;
    for (std::size_t room : {100, 1000, 10}) {
        lent.push_back(pool.take(room));
        lent.back()->reserve(room);
    }
    const Buffer* hundred = lent[0].get();
    const Buffer* thousand = lent[1].get();
    const Buffer* ten = lent[2].get();
    lent.clear();
    auto a = pool.take(50);
    QCOMPARE(a.get(), hundred);
    // Nothing free is big enough: the largest free one, to be grown by the caller.
    auto b = pool.take(5000);
    QCOMPARE(b.get(), thousand);
    auto c = pool.take(0);
    QCOMPARE(c.get(), ten);
    QCOMPARE(pool.size(), std::size_t(3));
}

void TestBufferPool::keepsNoMoreThanItsLimit() {
    BufferPool<Buffer> pool(1);
    auto kept = pool.take(1);
    std::weak_ptr<Buffer> extra = pool.take(1);
    // The one beyond the limit belonged to the caller alone.
    QVERIFY(extra.expired());
    QCOMPARE(pool.size(), std::size_t(1));
    const Buffer* keptBuffer = kept.get();
    kept.reset();
    QCOMPARE(pool.take(1).get(), keptBuffer);
}

QTEST_APPLESS_MAIN(TestBufferPool)
#include "tst_bufferpool.moc"
