#pragma once

#include "vo/FrequencyLineChartPointVO.h"

#include <QByteArrayView>
#include <QLoggingCategory>

namespace amf {
class Value;
}

// Turns a fetch result into the model's point list. Takes an array or an ArrayCollection of points,
// typed or anonymous, sealed or dynamic. Points without a numeric frequency are skipped; a missing or
// non-numeric amplitude stays missing (NaN). Null when the value is no list.
namespace PointListReader {
SharedPointList read(const amf::Value& value);

// The same from bytes, without a general value tree: a list whose points repeat one shape (what every
// server sends) is read straight into the point list, each alert-level text made once per reply and
// shared by its points. Anything else (other shapes, references between points, malformed bytes) goes
// through the general decoder and read() above, so the outcome is always the general one.
//
// One AMF3 value: the result body as it stands in a reply.
SharedPointList readAmf3(QByteArrayView bytes);
// A whole fetch reply (AMF0 packet of one acknowledgement): the acknowledgement's body. Null when the
// reply carries no list or cannot be decoded.
SharedPointList readReply(QByteArrayView packet);
// readReply() without the general path: null where it would fall back (the caller decodes itself).
SharedPointList readReplyDirectly(QByteArrayView packet);
} // namespace PointListReader

// One debug message for each reply readReply() or readReplyDirectly() read directly; off unless
// switched on (QT_LOGGING_RULES="ambrelix.pointlist.direct.debug=true"). Tells which road a reply took.
Q_DECLARE_LOGGING_CATEGORY(lcDirectReply)
