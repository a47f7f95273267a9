#pragma once

#include <QString>

// amfcall decode: prints a file of AMF bytes as JSON: an AMF0 packet (a whole HTTP body), or with
// --amf3 bare AMF3 values. Bytes that are not what was asked for, an empty file and a file above
// `maxBytes` are bad input. The JSON is streamed (amf::JsonWriter). Exit codes: 0 decoded, 2 bad input.
class DecodeCommand {
public:
    DecodeCommand() = delete;

    static int run(const QString& fileName, bool bareAmf3, qint64 maxBytes);
};
