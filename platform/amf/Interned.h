#pragma once

#include <QString>

namespace amf::detail {

// Short strings from the wire (member names, class names, enum-like values such as alert levels) are
// kept once per process in a bounded table, as QStrings over static data: copying them, as a client
// does for every point of a trace, then costs no reference counting. Returns a null QString when
// the text is too long or the table is full; the caller then decodes as usual.
QString internedString(const uchar* utf8, qsizetype length);

} // namespace amf::detail
