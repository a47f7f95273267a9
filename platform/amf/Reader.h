#pragma once

#include "amf/DecodeError.h"
#include "amf/Document.h"
#include "amf/Limits.h"
#include "amf/Packet.h"

#include <QByteArrayView>
#include <QHash>
#include <vector>

namespace amf {

// The decoder behind decodePacket/decodeAmf0/decodeAmf3. Every read is checked against the bytes
// left; the first fault stops everything and is kept in error().
class Reader {
public:
    Reader(QByteArrayView input, const Limits& limits, Document& document);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool readPacket(Packet& packet);
    bool readAmf0Values(std::vector<Value>& values);
    bool readAmf3Values(std::vector<Value>& values);

    const DecodeError& error() const { return error_; }
    // Bytes read so far.
    qint64 position() const { return qint64(p_ - begin_); }

    // An entry of the traits table, with what the object reader needs at hand.
    struct TraitsEntry {
        quint32 record = 0; // document traits record
        quint32 sealed = 0;
        bool dynamic = false;
        bool externalizable = false;
        bool sealedOnly = false; // neither dynamic nor externalizable: the common case, tested first
        quint8 reserved[5] = {};
    };
    static_assert(sizeof(TraitsEntry) == 16);

    // One decoded value before it is stored: tag and payload (see detail::Container).
    struct Item {
        quint8 tag = 0;
        quint64 payload = 0;
    };

private:
    qsizetype remaining() const { return end_ - p_; }
    bool fail(const QString& message);
    bool truncated() { return fail(QStringLiteral("unexpected end of input")); }
    void resetScope();

    Q_ALWAYS_INLINE bool readU8(quint8& value);
    Q_ALWAYS_INLINE bool readU16(quint16& value);
    Q_ALWAYS_INLINE bool readU32(quint32& value);
    Q_ALWAYS_INLINE bool readDouble(quint64& bits);
    Q_ALWAYS_INLINE bool readU29(quint32& value);
    quint32 addString(const uchar* bytes, qsizetype length);
    quint32 addOwnString(const QString& text);

    // AMF3
    bool readValue3(Item& out);
    Q_ALWAYS_INLINE bool readString3(quint32& stringIndex);
    bool readReference(quint32 index, Item& out);
    bool readText3(Type type, Item& out);
    bool readDate3(Item& out);
    bool readArray3(Item& out);
    bool readObject3(Item& out);
    bool readTraits3(quint32 u, TraitsEntry& entry);
    bool readExternal(quint32 wireTraits, Item& out);
    bool readWrapper(quint32 traits, Item& out);
    bool readSmallMessage(char kind, Item& out);
    bool readFlags(std::vector<quint8>& flags);
    bool dropUnknown(quint8 flags, int knownBits);
    bool readByteArray3(Item& out);
    bool readVector3(Type type, Item& out);
    bool readDictionary3(Item& out);
    bool readItems3(detail::Container* container, quint32 first = 0);
    bool readDynamicPairs3(detail::Pairs* pairs);

    // AMF0
    bool readValue0(Item& out);
    bool readUtf(quint32& stringIndex, bool longForm = false);
    bool readPairs0(detail::Pairs* pairs);
    bool readStrictArray0(Item& out);

    Q_ALWAYS_INLINE bool enterObject();
    bool enterCollection();
    Q_ALWAYS_INLINE bool reserve(quint64 children, const char* what);
    // A container with room for `items` positional items, preceded by its Pairs when `withPairs`.
    Q_ALWAYS_INLINE detail::Container* newContainer(quint32 items, bool withPairs);
    Q_ALWAYS_INLINE void publish(std::vector<Item>& table, Item& out, quint8 tag, const detail::Container* c);
    // Moves the key/value pairs read since `stackStart` into the document.
    void movePairs(detail::Pairs* pairs, qsizetype stackStart);
    quint32 wrapperTraits(const char* memberName, quint32 wireTraits);

    const uchar* begin_;
    const uchar* p_;
    const uchar* end_;
    Limits limits_;
    Document& doc_;
    int objectDepth_ = 0;
    int collectionDepth_ = 0;
    quint64 reserved_ = 0; // items of open containers still to be read
    bool failed_ = false;
    bool ownsScratch_ = false;
    DecodeError error_;

    std::vector<quint32> strings_;    // AMF3 string table → document strings
    std::vector<Item> objects_;       // AMF3 object table
    std::vector<TraitsEntry> traits_; // AMF3 traits table
    std::vector<Item> objects0_;      // AMF0 object table
    std::vector<Item> stack_;         // key/value pairs being read
    // The tables above are kept per thread between decodes (see Reader.cpp).
    QHash<quint32, quint32> wrappers_;     // wire traits → traits with the wrapped member's name
    QHash<QString, quint32> typedTraits0_; // AMF0 class name → traits record
};

} // namespace amf
