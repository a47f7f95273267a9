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

    // An entry of the traits table, with what the object reader needs at hand.
    struct TraitsEntry {
        quint32 record = 0; // document traits record
        quint32 sealed = 0;
        bool dynamic = false;
        bool externalizable = false;
    };

private:
    using Node = detail::Node;

    qsizetype remaining() const { return end_ - p_; }
    bool fail(const QString& message);
    bool truncated() { return fail(QStringLiteral("unexpected end of input")); }
    void resetScope();

    Q_ALWAYS_INLINE bool readU8(quint8& value);
    Q_ALWAYS_INLINE bool readU16(quint16& value);
    Q_ALWAYS_INLINE bool readU32(quint32& value);
    Q_ALWAYS_INLINE bool readDouble(double& value);
    Q_ALWAYS_INLINE bool readU29(quint32& value);
    quint32 addString(const uchar* bytes, qsizetype length);

    // AMF3
    bool readValue3(Node& out);
    Q_ALWAYS_INLINE bool readString3(quint32& stringIndex);
    bool readReference(quint32 index, Node& out);
    bool readText3(Type type, Node& out);
    bool readDate3(Node& out);
    bool readArray3(Node& out);
    bool readObject3(Node& out);
    bool readTraits3(quint32 u, TraitsEntry& entry);
    bool readExternal(quint32 wireTraits, Node& out);
    bool readWrapper(quint32 traits, Node& out);
    bool readSmallMessage(char kind, Node& out);
    bool readFlags(std::vector<quint8>& flags);
    bool dropUnknown(quint8 flags, int knownBits);
    bool readByteArray3(Node& out);
    bool readVector3(Type type, Node& out);
    bool readDictionary3(Node& out);

    // AMF0
    bool readValue0(Node& out);
    bool readUtf(quint32& stringIndex, bool longForm = false);
    bool readPairs0(detail::Container* container);
    bool readStrictArray0(Node& out);

    bool enterObject();
    bool enterCollection();
    Q_ALWAYS_INLINE bool reserve(quint64 children, const char* what);
    // A container header, followed in the arena by room for `items` positional items.
    Q_ALWAYS_INLINE detail::Container* newContainer(quint32 items = 0);
    Q_ALWAYS_INLINE bool readItems(Node* items, quint32 count, bool amf0);
    // Moves the key/value pairs read since `stackStart` into the document.
    void movePairs(detail::Container* container, qsizetype stackStart);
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

    std::vector<quint32> strings_; // AMF3 string table → document strings
    std::vector<Node> objects_;    // AMF3 object table
    std::vector<TraitsEntry> traits_; // AMF3 traits table
    std::vector<Node> objects0_;   // AMF0 object table
    std::vector<Node> stack_;      // children of the containers being read
    // The tables above are kept per thread between decodes (see Reader.cpp).
    QHash<quint32, quint32> wrappers_;      // wire traits → traits with the wrapped member's name
    QHash<QString, quint32> typedTraits0_; // AMF0 class name → traits record
};

} // namespace amf
