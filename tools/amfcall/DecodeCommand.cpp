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

// A pipe, a terminal or a socket: its size is not known before it is read. Reads up to the end, or
// one byte past the limit.
QByteArray readStream(QFile& file, qint64 maxBytes, bool* tooLarge) {
    QByteArray bytes;
    for (;;) {
        const QByteArray piece = file.read(std::min<qint64>(1 << 20, maxBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            return bytes;
        bytes += piece;
        if (bytes.size() > maxBytes) {
            *tooLarge = true;
            return {};
        }
    }
}
} // namespace

int DecodeCommand::run(const QString& fileName, bool bareAmf3, qint64 maxBytes) {
    const bool fromStdin = fileName == QLatin1String("-");
    const QString shownName = fromStdin ? QStringLiteral("standard input") : fileName;
    QFile file;
    if (!fromStdin)
        file.setFileName(fileName);
    if (!(fromStdin ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly)))
        return fail(QStringLiteral("cannot read %1: %2").arg(shownName, file.errorString()));
    const QString tooLargeText =
        QStringLiteral("%1 is larger than the limit of %2 bytes").arg(shownName).arg(maxBytes);
    QByteArray readBytes;
    const uchar* mapped = nullptr;
    qint64 size = 0;
    if (file.isSequential()) {
        bool tooLarge = false;
        readBytes = readStream(file, maxBytes, &tooLarge);
        if (tooLarge)
            return fail(tooLargeText);
        size = readBytes.size();
    } else {
        size = file.size();
        if (size > maxBytes)
            return fail(tooLargeText);
        // Mapped rather than read: the decoded document is the only copy that grows with the input.
        mapped = size > 0 ? file.map(0, size) : nullptr;
        if (!mapped && size > 0) {
            readBytes = file.read(maxBytes + 1);
            if (readBytes.size() > maxBytes)
                return fail(tooLargeText);
            size = readBytes.size();
        }
    }
    if (size == 0)
        return fail(QStringLiteral("%1 is empty").arg(shownName));
    const QByteArrayView bytes =
        mapped ? QByteArrayView(reinterpret_cast<const char*>(mapped), size) : QByteArrayView(readBytes);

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
        // Nothing is printed for a packet that is not all there is: the rest is no part of it.
        if (packet->length < bytes.size())
            return fail(QStringLiteral("%1 bytes after the end of the packet, from byte %2 on")
                            .arg(bytes.size() - packet->length)
                            .arg(packet->length));
        writer.write(packet.value());
    }
    if (!writer.finish())
        return fail(QStringLiteral("cannot write the output: %1").arg(out.errorString()));
    return 0;
}
