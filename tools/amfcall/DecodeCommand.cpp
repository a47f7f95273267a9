/*
 * Decodes one file of AMF bytes and streams it to stdout as JSON. Size checks come first, then the
 * bytes are mapped, or read if mapping fails, and go to either the AMF3 or the packet decoder.
 * Every failure goes through fail(), which writes to stderr and yields 2.
 */
#include "DecodeCommand.h"

#include "amf/Decode.h"
#include "amf/Json.h"

#include <QFile>
#include <QTextStream>

namespace {
int fail(const QString& message) {
    QTextStream(stderr) << "amfcall: " << message << '\n';
    return 2;
}
} // namespace

int DecodeCommand::run(const QString& fileName, bool bareAmf3, qint64 maxBytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
    if (file.size() > maxBytes)
        return fail(QStringLiteral("%1 is larger than the limit of %2 bytes").arg(fileName).arg(maxBytes));
    if (file.size() == 0)
        return fail(QStringLiteral("%1 is empty").arg(fileName));
    // Mapped rather than read: the decoded document is the only copy that grows with the input.
    QByteArray readBytes;
    const uchar* mapped = file.map(0, file.size());
    if (!mapped) {
        // The file may have grown since the size check, so one byte beyond the limit is requested:
        // with maxBytes 10, getting 11 bytes proves the file too large, while 10 or fewer are
        // accepted.
        readBytes = file.read(maxBytes + 1);
        if (readBytes.size() > maxBytes)
            return fail(QStringLiteral("%1 is larger than the limit of %2 bytes").arg(fileName).arg(maxBytes));
        if (readBytes.isEmpty())
            return fail(QStringLiteral("%1 is empty").arg(fileName));
    }
    // The view owns nothing; file and readBytes must stay alive and unchanged while it is in use,
    // as the mapping ends with the QFile.
    const QByteArrayView bytes =
        mapped ? QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()) : QByteArrayView(readBytes);

    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    amf::JsonWriter writer(&out);
    if (bareAmf3) {
        amf::Result<amf::Decoded> values = amf::decodeAmf3(bytes);
        if (!values.ok())
            return fail(QStringLiteral("not AMF3 values: %1").arg(values.error().toString()));
        writer.write(values.value(), "amf3");
    } else {
        amf::Result<amf::Packet> packet = amf::decodePacket(bytes);
        if (!packet.ok())
            return fail(QStringLiteral("not an AMF0 packet: %1 (bare AMF3 values need --amf3)")
                            .arg(packet.error().toString()));
        writer.write(packet.value());
    }
    if (!writer.finish())
        return fail(QStringLiteral("cannot write the output: %1").arg(out.errorString()));
    return 0;
}
