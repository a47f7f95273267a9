#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

// Big buffers kept from one refresh to the next, so a trace of 100,000 points does not allocate (and
// fault in) megabytes afresh at every frame. A buffer is lent as a shared pointer and is free again
// once the pool holds the only reference: nobody who still holds it ever sees it change. `take`
// prefers the smallest free buffer with room for `room` elements (so a short trace does not take the
// one a long trace needs), else the largest free one. At most `keep` buffers are kept; beyond that a
// buffer is made for the caller alone. One pool serves one thread's work (no locking); a buffer it lent
// may be filled and let go on another.
//
// T is default-constructible and tells its room by capacity().
template <class T> class BufferPool {
public:
    explicit BufferPool(std::size_t keep = 6) : m_keep(keep) {}

    // A buffer nobody else holds, with its contents as last left: callers empty it themselves.
    std::shared_ptr<T> take(std::size_t room) {
        std::shared_ptr<T>* fitting = nullptr;
        std::shared_ptr<T>* largest = nullptr;
        for (std::shared_ptr<T>& b : m_buffers) {
            if (b.use_count() != 1)
                continue;
            // Another thread may have let the buffer go: what it wrote is seen before it is reused.
            std::atomic_thread_fence(std::memory_order_acquire);
            const std::size_t has = std::size_t(b->capacity());
            if (has >= room) {
                if (!fitting || has < std::size_t((*fitting)->capacity()))
                    fitting = &b;
            } else if (!largest || has > std::size_t((*largest)->capacity())) {
                largest = &b;
            }
        }
        if (fitting)
            return *fitting;
        if (largest)
            return *largest;
        auto fresh = std::make_shared<T>();
        if (m_buffers.size() < m_keep)
            m_buffers.push_back(fresh);
        return fresh;
    }

    // Buffers kept, lent or free.
    std::size_t size() const { return m_buffers.size(); }

private:
    std::size_t m_keep;
    std::vector<std::shared_ptr<T>> m_buffers;
};
