#pragma once

#include "amf/Limits.h"
#include "amf/Packet.h"
#include "amf/Result.h"

#include <QByteArrayView>

namespace amf {

// The decoders take their input as hostile: any malformed, truncated, too deep or unknown content
// gives a DecodeError (message and byte offset), never a crash or an exception. Memory stays linear in
// the input size.

// An AMF0 packet (version 0 or 3). Reference tables are reset before each header and each body and
// shared across every AMF3 switch inside one of them.
Result<Packet> decodePacket(QByteArrayView bytes, const Limits& limits = {});

// A stream of AMF3 values, one reference scope for all of them.
Result<Decoded> decodeAmf3(QByteArrayView bytes, const Limits& limits = {});

// A stream of AMF0 values (0x11 switches to AMF3 inside it), one reference scope for all of them.
Result<Decoded> decodeAmf0(QByteArrayView bytes, const Limits& limits = {});

} // namespace amf
