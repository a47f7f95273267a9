#pragma once

#include "amf/Amf3Writer.h"
#include "vo/FrequencyLineChartPointVO.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace testsupport {

// Builders of the replies a Java remoting server sends to a fetch, for the tests of the point-list
// readers; and what the general decoder with the point-list reader makes of such a reply.
namespace fetchreplies {

// Writes one AMF 3 value: a reply's body, a list of points.
using Writer = std::function<void(amf::Amf3Writer&)>;

amf::Traits shape(const QString& className, const QStringList& sealed, bool dynamic);

// A whole reply packet as the Java server sends it: an AcknowledgeMessage to `target` (such as
// "/2/onResult") whose body the writer fills, after the AppendToGatewayUrl header when a suffix is given.
QByteArray acknowledge(const Writer& body, const QString& target, const QString& gatewaySuffix = {});

// A fetch reply in the small acknowledgement the Java server sends to "/6/onResult": the points of
// `amplitudes`, one frequency unit apart from `firstFrequency`, each with the level "OK".
QByteArray smallSweepReply(const QList<double>& amplitudes, double firstFrequency = 600);

// The list the general decoder and PointListReader::read make of a reply packet's body; null when the
// packet is not one reply or its body is no list.
SharedPointList generalRead(const QByteArray& packet);

} // namespace fetchreplies

} // namespace testsupport
