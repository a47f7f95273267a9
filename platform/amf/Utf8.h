#pragma once

#include <QString>

namespace amf::detail {

// UTF-8 from the wire, including the form some servers use for characters outside the BMP (each
// surrogate as its own 3-byte sequence). Malformed bytes become U+FFFD; never fails.
QString decodeUtf8(const uchar* bytes, qsizetype length);

} // namespace amf::detail
