#pragma once

#include <QString>

// amfcall decode: prints AMF bytes as JSON: an AMF0 packet (a whole HTTP body), or with --amf3 bare
// AMF3 values. The bytes come from a file, or from standard input when the name is "-" or names a
// pipe. Bytes that are not what was asked for (a packet followed by more bytes too), empty input and
// input above `maxBytes` are bad input. The JSON is streamed (amf::JsonWriter). Exit codes: 0
// decoded, 2 bad input.
class DecodeCommand {
public:
    DecodeCommand() = delete;

    static int run(const QString& fileName, bool bareAmf3, qint64 maxBytes);
};
