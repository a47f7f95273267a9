#pragma once

#include <cstddef>
#include <vector>

namespace amf::detail {

// Bump allocator for a document's nodes. Its blocks come from, and go back to, a small per-thread pool:
// a client decodes a reply of the same size every poll, and fresh pages cost more than the decode.
// Only for trivially destructible types.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();

    template <typename T> T* make(std::size_t count = 1) {
        return static_cast<T*>(allocate(count * sizeof(T)));
    }

    // Bytes of the blocks taken so far, less what the current block has left.
    std::size_t bytesUsed() const;

private:
    void* allocate(std::size_t bytes);
    void* allocateSlow(std::size_t bytes);

    struct Block {
        char* data;
        std::size_t size;
    };
    std::vector<Block> blocks_;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    std::size_t nextBlock_ = 16 * 1024;
};

inline void* Arena::allocate(std::size_t bytes) {
    bytes = (bytes + 7) & ~std::size_t(7);
    if (std::size_t(end_ - cursor_) >= bytes) {
        void* p = cursor_;
        cursor_ += bytes;
        return p;
    }
    return allocateSlow(bytes);
}

} // namespace amf::detail
