#pragma once

#include "vo/FrequencyLineChartPointVO.h"

#include <QByteArray>

// Point i of every generated trace; the node script reads the same bytes.
FrequencyLineChartPointVO benchPoint(int i);

// How the points of a reply are written.
enum class PointForm {
    SealedTyped,     // a Java server's typed value objects
    SealedAnonymous, // a Java server's maps: anonymous objects with sealed members
    DynamicAnonymous // other servers: anonymous dynamic objects
};

// A fetchAnalysisData reply as the Java server writes it: AMF0 packet, AMF3 AcknowledgeMessage whose
// body is an ArrayCollection of points, traits by reference after the first.
QByteArray fetchReply(int points, PointForm form);

// The same reply for given points.
QByteArray fetchReply(const PointList& points, PointForm form);

// Just the points, as one AMF3 array of anonymous dynamic objects (what amf3-ts can read).
QByteArray anonymousPoints(int points);
