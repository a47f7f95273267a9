/*
 * Hands out the blocks behind Arena's bump allocator and recycles them through a thread-local
 * pool. allocateSlow() runs when the current block is too full: it asks the pool first, then
 * malloc(), and records the block in blocks_. The destructor gives those blocks back, so a later
 * arena on the same thread can reuse them.
 */
#include "amf/Arena.h"

#include <cstdlib>
#include <new>

namespace amf::detail {

namespace {

constexpr std::size_t MaxRegularBlock = 4 * 1024 * 1024;
constexpr std::size_t MaxRetained = 64 * 1024 * 1024;

struct BlockPool {
    struct Entry {
        char* data;
        std::size_t size;
    };
    std::vector<Entry> free;
    std::size_t retained = 0;

    ~BlockPool() {
        for (const Entry& e : free)
            std::free(e.data);
    }

    // The smallest pooled block of at least `size` bytes and not wastefully larger.
    char* take(std::size_t size, std::size_t& got) {
        // free.size() stands for no match. The factor of 4 keeps a small request from tying up a
        // big block: 100 KB may take 400 KB but not 1 MB.
        std::size_t best = free.size();
        for (std::size_t i = 0; i < free.size(); ++i)
            if (free[i].size >= size && free[i].size <= 4 * size &&
                (best == free.size() || free[i].size < free[best].size))
                best = i;
        if (best == free.size())
            return nullptr;
        char* data = free[best].data;
        got = free[best].size;
        retained -= got;
        free[best] = free.back();
        free.pop_back();
        return data;
    }

    void give(char* data, std::size_t size) {
        if (retained + size > MaxRetained) {
            std::free(data);
            return;
        }
        free.push_back(Entry{data, size});
        retained += size;
    }
};

BlockPool& pool() {
    thread_local BlockPool instance;
    return instance;
}

} // namespace

Arena::~Arena() {
    // This is the pool of the destroying thread, which need not be the one that allocated.
    BlockPool& p = pool();
    for (const Block& b : blocks_)
        p.give(b.data, b.size);
}

std::size_t Arena::bytesUsed() const {
    std::size_t total = 0;
    // The unused tail of a block that is no longer current counts as used.
    for (const Block& b : blocks_)
        total += b.size;
    return total - std::size_t(end_ - cursor_);
}

void* Arena::allocateSlow(std::size_t bytes) {
    // A request larger than the regular size gets a block of its own size, so the caller's bytes
    // fit in either case.
    std::size_t size = bytes > nextBlock_ ? bytes : nextBlock_;
    if (nextBlock_ < MaxRegularBlock)
        nextBlock_ *= 2;
    std::size_t got = 0;
    char* data = pool().take(size, got);
    if (!data) {
        // Round odd sizes up so that the pool can serve the next decode of a similar reply.
        size = (size + 65535) & ~std::size_t(65535);
        data = static_cast<char*>(std::malloc(size));
        if (!data)
            throw std::bad_alloc();
        got = size;
    }
    blocks_.push_back(Block{data, got});
    if (got - bytes >= std::size_t(end_ - cursor_)) {
        // Keep bump-allocating from whichever block has more room left.
        cursor_ = data + bytes;
        end_ = data + got;
    }
    return data;
}

} // namespace amf::detail
