/*
 * Appends values to the caller's byte array as AMF0, each as a marker byte followed by its
 * payload. Callers may stream through the single-value and begin/end methods or pass a whole
 * decoded value, which is walked recursively through those same methods. Both routes advance one
 * running count of containers, which supplies the indexes for back references. Values without an
 * AMF0 form here go to an AMF3 writer on the same array.
 */
#include "amf/Amf0Writer.h"

#include "amf/Markers.h"
#include "amf/Value.h"
#include "amf/WriterBytes.h"

namespace amf {

using namespace writer;

Amf0Writer::Amf0Writer(QByteArray& out) : out_(out) {}

Amf0Writer::~Amf0Writer() = default;

void Amf0Writer::writeUtf(const QString& value) {
    QByteArray utf8 = value.toUtf8();
    Q_ASSERT_X(utf8.size() <= 0xFFFF, "Amf0Writer", "name longer than 65535 bytes");
    // Where asserts are compiled out, the cut keeps the 16-bit length equal to the bytes that
    // follow.
    utf8.truncate(0xFFFF);
    appendU16(out_, quint16(utf8.size()));
    out_.append(utf8);
}

void Amf0Writer::writeNumber(double value) {
    out_.append(char(M0Number));
    appendDouble(out_, value);
}

void Amf0Writer::writeBool(bool value) {
    out_.append(char(M0Boolean));
    out_.append(char(value ? 1 : 0));
}

void Amf0Writer::writeString(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // The limit is in UTF-8 bytes, not characters: 40,000 two-byte characters make 80,000 bytes
    // and need the 32-bit length.
    if (utf8.size() > 0xFFFF) {
        out_.append(char(M0LongString));
        appendU32(out_, quint32(utf8.size()));
    } else {
        out_.append(char(M0String));
        appendU16(out_, quint16(utf8.size()));
    }
    out_.append(utf8);
}

void Amf0Writer::writeNull() {
    out_.append(char(M0Null));
}
void Amf0Writer::writeUndefined() {
    out_.append(char(M0Undefined));
}

void Amf0Writer::writeDate(double msSinceEpoch) {
    out_.append(char(M0Date));
    appendDouble(out_, msSinceEpoch);
    appendU16(out_, 0);
}

void Amf0Writer::writeXmlDocument(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    out_.append(char(M0Xml));
    appendU32(out_, quint32(utf8.size()));
    out_.append(utf8);
}

void Amf0Writer::beginObject() {
    out_.append(char(M0Object));
    // Readers number containers in order of appearance, so each begin method must count itself
    // before any member is written, or later references would name the wrong container.
    ++objectCount_;
}

void Amf0Writer::beginTypedObject(const QString& className) {
    out_.append(char(M0TypedObject));
    ++objectCount_;
    writeUtf(className);
}

void Amf0Writer::beginEcmaArray(quint32 countHint) {
    out_.append(char(M0EcmaArray));
    ++objectCount_;
    appendU32(out_, countHint);
}

void Amf0Writer::writeMemberName(const QString& name) {
    // An empty name is how the end of an object starts, so it cannot name a member.
    Q_ASSERT_X(!name.isEmpty(), "Amf0Writer", "a member name cannot be empty");
    writeUtf(name);
}

void Amf0Writer::endObject() {
    const char end[3] = {0, 0, char(M0ObjectEnd)};
    out_.append(end, 3);
}

// No end marker closes this array: exactly `count` values must follow.
void Amf0Writer::beginStrictArray(quint32 count) {
    out_.append(char(M0StrictArray));
    ++objectCount_;
    appendU32(out_, count);
}

Amf3Writer& Amf0Writer::switchToAmf3() {
    // The marker covers one value, so it is written on every call, while the AMF3 writer is
    // created once and reused.
    out_.append(char(M0SwitchToAmf3));
    if (!amf3_)
        amf3_ = std::make_unique<Amf3Writer>(out_);
    return *amf3_;
}

void Amf0Writer::write(const Value& value) {
    writeDocumentValue(value);
}

void Amf0Writer::writeDocumentValue(const Value& v) {
    // Null takes the place of a container that is too deep, so the enclosing array count or
    // name-value pair still holds.
    if (v.isContainer() && depth_ >= MaxWriteDepth) {
        writeNull();
        return;
    }
    const DepthScope scope(depth_, v.isContainer());
    switch (v.type()) {
    case Type::Undefined:
        writeUndefined();
        return;
    case Type::Null:
        writeNull();
        return;
    case Type::Boolean:
        writeBool(v.toBool());
        return;
    case Type::Integer:
    case Type::Double:
        writeNumber(v.toDouble());
        return;
    case Type::String:
        writeString(v.toString());
        return;
    case Type::Date:
        writeDate(v.toDateMs());
        return;
    case Type::XmlDocument:
        writeXmlDocument(v.toString());
        return;
    case Type::Array:
    case Type::Object:
        // Only AMF0 containers go on to the reference handling below.
        if (v.isAmf0())
            break;
        [[fallthrough]];
    default:
        switchToAmf3().write(v);
        return;
    }

    // Ids are compared within one document only. The running count is not reset, since it numbers
    // positions in the output.
    if (v.document() != identityDocument_) {
        objects_.clear();
        identityDocument_ = v.document();
    }
    const quint64 id = v.payload_;
    const auto found = objects_.constFind(id);
    if (found != objects_.constEnd()) {
        out_.append(char(M0Reference));
        appendU16(out_, *found);
        return;
    }
    if (objectCount_ > 0xFFFF) {
        // Past what an AMF0 reference can index; AMF3 can still reference it.
        switchToAmf3().write(v);
        return;
    }
    // Registered before the begin call raises the count, so the first container gets index 0.
    // Being registered before its members also lets a cycle back to it end as a reference.
    objects_.insert(id, quint16(objectCount_));

    if (v.isArray() && !v.isEcmaArray()) {
        beginStrictArray(quint32(v.size()));
        for (qsizetype i = 0; i < v.size(); ++i)
            writeDocumentValue(v.at(i));
        return;
    }
    if (v.isArray())
        beginEcmaArray(detail::pairsOf(&v.container())->declared);
    else if (v.className().isEmpty())
        beginObject();
    else
        beginTypedObject(v.className());
    for (qsizetype i = 0; i < v.memberCount(); ++i) {
        const QString name = v.memberName(i);
        if (name.isEmpty())
            continue;
        writeMemberName(name);
        writeDocumentValue(v.memberValue(i));
    }
    endObject();
}

} // namespace amf
