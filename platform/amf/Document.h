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

struct Container;

// One value in 16 bytes. Scalars live here in full; everything else points into the document.
struct Node {
    Type type = Type::Undefined;
    quint8 flags = 0;
    quint16 reserved = 0;
    // String, Xml, XmlDocument: string; ByteArray: bytes; Integer: the value's bits; Date: a serial that
    // tells one date object from an equal one.
    quint32 index = 0;
    union {
        double number = 0;            // Double, Date (ms since the epoch, UTC)
        const Container* container; // Array, Object, Vector*, Dictionary
    };
};
static_assert(sizeof(Node) == 16);

// Node flags, by type.
enum : quint8 {
    TrueFlag = 1,      // Boolean
    UnsignedFlag = 1,  // Integer: an item of a uint vector
    FixedFlag = 1,     // Vector*: fixed length
    WeakKeysFlag = 1,  // Dictionary
    EcmaArrayFlag = 1, // Array: read from an AMF0 ECMA array
    Amf0Flag = 2,      // Array, Object: read from AMF0
};

// Children of a container: `count` positional items (sealed values in traits order, dense items,
// vector items) and `pairs` key/value pairs (dynamic members, associative items, dictionary entries).
struct Container {
    Node* items = nullptr;
    Node* pairList = nullptr;
    quint32 count = 0;
    quint32 pairs = 0;
    quint32 traits = 0; // Object: traits record; VectorObject: item type name string; ECMA array: count
    quint32 reserved = 0;

    const Node* pairAt(quint32 i) const { return pairList + 2 * i; }
};
static_assert(sizeof(Container) == 32);

struct TraitsRecord {
    Traits traits;
    std::vector<quint32> nameStrings; // the sealed names as strings of the document, for memberKey()
};

} // namespace detail

// Owns every node of a decoded packet or value: an arena of small nodes, so a decode costs a handful
// of allocations however many values it holds, and references (even cyclic ones) are plain pointers
// into it that cannot leak. Values are views into it; keep the document alive (the decoders hand out
// a shared_ptr) as long as any of its values is used. Immutable once decoded.
class Document {
public:
    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Bytes of node storage held; grows linearly with the input.
    qsizetype arenaBytes() const { return qsizetype(arena_.bytesUsed()); }

private:
    friend class Value;
    friend class Reader;
    friend class MemberLookup;

    detail::Arena arena_;
    std::vector<QString> strings_; // strings_[0] is the empty string
    std::vector<QByteArray> bytes_;
    std::vector<detail::TraitsRecord> traits_; // traits_[0] is the anonymous dynamic shape
    quint32 dateSerial_ = 0;
};

} // namespace amf
