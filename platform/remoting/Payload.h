#pragma once

#include "amf/Value.h"

#include <QVariant>
#include <memory>

namespace amf {
class Amf3Writer;
}

namespace remoting {

// The value a message carries (body, root cause, extended data): either built by this side from a
// QVariant (the conversions of amf::Amf3Writer::writeVariant) or decoded from the wire, in which case
// it keeps the decoded document alive. value() works for both.
class Payload {
public:
    // null
    Payload();
    static Payload fromVariant(const QVariant& value);
    static Payload fromDecoded(const amf::Value& value, std::shared_ptr<const amf::Document> document);

    bool isDecoded() const { return !m_built; }
    // The AMF value; a built payload is encoded and decoded once for it.
    amf::Value value() const;
    // Keeps value() valid for as long as the caller holds it.
    std::shared_ptr<const amf::Document> document() const;
    QVariant toVariant() const;
    bool isNullOrUndefined() const { return value().isNullOrUndefined(); }

    void write(amf::Amf3Writer& writer) const;

private:
    struct Decoded {
        amf::Value value;
        std::shared_ptr<const amf::Document> document;
    };
    void decodeBuilt() const;

    bool m_built = true;
    QVariant m_variant;
    mutable Decoded m_decoded;
};

} // namespace remoting
