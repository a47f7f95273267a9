#include "DecodeCommand.h"

#include "amf/Decode.h"
#include "amf/Json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {
constexpr qint64 maxFileBytes = 64 * 1024 * 1024;

int fail(const QString& message) {
    QTextStream(stderr) << "amfcall: " << message << '\n';
    return 2;
}

QJsonObject amf3Json(const amf::Decoded& decoded) {
    QJsonArray values;
    for (const amf::Value& value : decoded.values)
        values.append(amf::toJson(value));
    return {{QStringLiteral("amf3"), values}};
}
} // namespace

int DecodeCommand::run(const QString& fileName, bool forceAmf3) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
    if (file.size() > maxFileBytes)
        return fail(QStringLiteral("%1 is larger than %2 bytes").arg(fileName).arg(maxFileBytes));
    const QByteArray bytes = file.readAll();

    QJsonObject json;
    QString packetError;
    if (!forceAmf3) {
        amf::Result<amf::Packet> packet = amf::decodePacket(bytes);
        if (packet.ok())
            json = amf::toJson(packet.value());
        else
            packetError = packet.error().toString();
    }
    if (json.isEmpty()) {
        amf::Result<amf::Decoded> values = amf::decodeAmf3(bytes);
        if (!values.ok()) {
            const QString amf3Error = values.error().toString();
            return fail(packetError.isEmpty() ? QStringLiteral("not AMF3: %1").arg(amf3Error)
                                              : QStringLiteral("neither an AMF0 packet (%1) nor AMF3 (%2)")
                                                    .arg(packetError, amf3Error));
        }
        json = amf3Json(values.value());
    }
    QTextStream(stdout) << QJsonDocument(json).toJson(QJsonDocument::Indented);
    return 0;
}
