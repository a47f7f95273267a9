#pragma once

#include "amf/Value.h"

#include <QString>
#include <memory>
#include <vector>

namespace amf {

struct PacketHeader {
    QString name;
    bool mustUnderstand = false;
    Value value;
};

struct PacketBody {
    QString targetUri;
    QString responseUri;
    Value value;
};

// A decoded AMF0 packet. Its values live in `document`; copies of the packet share it.
struct Packet {
    quint16 version = 3;
    std::vector<PacketHeader> headers;
    std::vector<PacketBody> bodies;
    std::shared_ptr<const Document> document;
    // How many bytes of the input the packet took; any after it belong to no body.
    qint64 length = 0;

    // The first header of that name; undefined when absent.
    Value header(QAnyStringView name) const;
};

// Standalone decoded values (an AMF0 or AMF3 value stream), read until the input ends.
struct Decoded {
    std::vector<Value> values;
    std::shared_ptr<const Document> document;

    Value value() const { return values.empty() ? Value() : values.front(); }
};

} // namespace amf
