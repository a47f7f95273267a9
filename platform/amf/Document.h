#pragma once

#include "amf/Arena.h"
#include "amf/Traits.h"
#include "amf/Type.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace amf {

class Value;

namespace detail {

// A value is a tag byte (its Type, plus flags) and an 8-byte payload: the double's bits, the integer,
// the index of a string, byte array or date of the document, or the address of a container.
enum : quint8 {
    TypeMask = 0x1F,
    KindFlag = 0x20,  // Vector*: fixed length; Dictionary: weak keys; Array: read from an AMF0 ECMA array
    Amf0Flag = 0x40,  // Array, Object: read from AMF0
    PairsFlag = 0x80, // the container is preceded by its Pairs
};

inline constexpr quint8 tagOf(Type type, quint8 flags = 0) {
    return quint8(quint8(type) | flags);
}
inline constexpr std::size_t paddedTags(std::size_t n) {
    return (n + 7) & ~std::size_t(7);
}

// The children of a container, stored as `count` tags (padded to 8 bytes) followed by `count`
// payloads: a list of 100,000 points then costs 9 bytes a point plus the points themselves.
struct Container {
    quint8* items = nullptr;
    quint32 count = 0;
    quint32 traits = 0; // Object: traits record; VectorObject: item type name string

    const quint64* payloads() const { return reinterpret_cast<const quint64*>(items + paddedTags(count)); }
};
static_assert(sizeof(Container) == 16);

// Key/value pairs (dynamic members, associative items, dictionary entries), key at 2i and value at
// 2i + 1, stored like items. Only arrays, dictionaries and objects that may have dynamic members
// carry them, just before their Container.
struct Pairs {
    quint8* items = nullptr;
    quint32 count = 0;
    quint32 declared = 0; // ECMA array: the count it declared

    const quint64* payloads() const {
        return reinterpret_cast<const quint64*>(items + paddedTags(2 * std::size_t(count)));
    }
};
static_assert(sizeof(Pairs) == 16);

inline const Pairs* pairsOf(const Container* c) {
    return reinterpret_cast<const Pairs*>(c) - 1;
}

struct TraitsRecord {
    Traits traits;
    std::vector<quint32> nameStrings; // the sealed names as strings of the document, for memberKey()
};

} // namespace detail

// Owns every value of a decoded packet or value: an arena of compact items, so a decode costs a
// handful of allocations however many values it holds, and references (even cyclic ones) are plain
// pointers into it that cannot leak. Values are views into it; keep the document alive (the decoders
// hand out a shared_ptr) as long as any of its values is used. Immutable once decoded.
class Document {
public:
    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Bytes of value storage held; grows linearly with the input.
    qsizetype arenaBytes() const { return qsizetype(arena_.bytesUsed()); }

private:
    friend class Value;
    friend class Reader;
    friend class MemberLookup;

    detail::Arena arena_;
    std::vector<QString> strings_; // strings_[0] is the empty string
    std::vector<QByteArray> bytes_;
    std::vector<double> dates_;
    std::vector<detail::TraitsRecord> traits_; // traits_[0] is the anonymous dynamic shape
};

} // namespace amf
