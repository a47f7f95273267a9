#pragma once

#include <QString>

// amfcall decode: prints a file of AMF bytes as JSON, an AMF0 packet (a whole HTTP body) or, when the
// bytes are not one or --amf3 is given, bare AMF3 values. Exit codes: 0 decoded, 2 unreadable.
class DecodeCommand {
public:
    DecodeCommand() = delete;

    static int run(const QString& fileName, bool forceAmf3);
};
