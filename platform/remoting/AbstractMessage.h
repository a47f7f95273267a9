#pragma once

#include "remoting/Payload.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace amf {
class Amf3Writer;
class Value;
} // namespace amf

namespace remoting {

// The fields every Flex message has. Messages are plain data: build one, set its fields, write it;
// or read one from a decoded value (full form, or the small DSK/DSA/DSC form the codec expands).
class AbstractMessage {
public:
    // Header names the channel and the server use.
    static constexpr char DSId[] = "DSId";
    static constexpr char DSEndpoint[] = "DSEndpoint";
    static constexpr char DSMessagingVersion[] = "DSMessagingVersion";
    static constexpr char DSCredentialsCharset[] = "DSCredentialsCharset";
    static constexpr char DSRequestTimeout[] = "DSRequestTimeout";

    virtual ~AbstractMessage() = default;

    // The Java class name the message is written with.
    virtual QString className() const = 0;
    virtual std::unique_ptr<AbstractMessage> clone() const = 0;

    // Exactly one AMF3 value: a sealed object of className().
    void write(amf::Amf3Writer& writer) const;

    QVariant header(const QString& name) const { return headers.value(name); }
    void setHeader(const QString& name, const QVariant& value) { headers.insert(name, value); }

    // A fresh uppercase UUID, the form Flex ids take.
    static QString createMessageId();

    Payload body;
    QString clientId;
    QString destination;
    QVariantMap headers;
    QString messageId;
    double timestamp = 0;
    double timeToLive = 0;

protected:
    AbstractMessage() = default;
    AbstractMessage(const AbstractMessage&) = default;
    AbstractMessage& operator=(const AbstractMessage&) = default;

    // Subclasses add their own members after the base ones, in wire order.
    virtual QStringList extraMemberNames() const { return {}; }
    virtual void writeExtraMembers(amf::Amf3Writer&) const {}

    void readBase(const amf::Value& value, const std::shared_ptr<const amf::Document>& document);
    // A string member, or an id sent as 16 bytes, as text; null when absent or null.
    static QString idOrString(const amf::Value& value);
    static void writeString(amf::Amf3Writer& writer, const QString& value);
    static bool hasClass(const amf::Value& value, std::initializer_list<const char*> names);
};

} // namespace remoting
