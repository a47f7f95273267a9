/*
 * Carries a value either as a QVariant or as decoded AMF; m_built tells which member holds it, and
 * value() and document() convert the first to the second on demand.
 */
#include "remoting/Payload.h"

#include "amf/Amf3Writer.h"
#include "amf/Decode.h"

namespace remoting {

Payload::Payload() : m_variant(QVariant::fromValue(nullptr)) {}

Payload Payload::fromVariant(const QVariant& value) {
    Payload payload;
    payload.m_variant = value;
    return payload;
}

Payload Payload::fromDecoded(const amf::Value& value, std::shared_ptr<const amf::Document> document) {
    Payload payload;
    payload.m_built = false;
    payload.m_variant = QVariant();
    payload.m_decoded = {value, std::move(document)};
    return payload;
}

amf::Value Payload::value() const {
    // For a built payload, a null document means it has not been converted yet; once set, the
    // cached result is reused.
    if (m_built && !m_decoded.document)
        decodeBuilt();
    return m_decoded.value;
}

std::shared_ptr<const amf::Document> Payload::document() const {
    if (m_built && !m_decoded.document)
        decodeBuilt();
    return m_decoded.document;
}

QVariant Payload::toVariant() const {
    return m_built ? m_variant : m_decoded.value.toVariant();
}

void Payload::write(amf::Amf3Writer& writer) const {
    if (m_built)
        writer.writeVariant(m_variant);
    else
        writer.write(m_decoded.value);
}

// Encodes the variant to AMF3 and decodes it again. If decoding fails, m_decoded stays empty and
// the next value() or document() tries again.
void Payload::decodeBuilt() const {
    QByteArray bytes;
    amf::Amf3Writer writer(bytes);
    writer.writeVariant(m_variant);
    amf::Result<amf::Decoded> decoded = amf::decodeAmf3(bytes);
    if (decoded.ok())
        m_decoded = {decoded->value(), decoded->document};
}

} // namespace remoting
