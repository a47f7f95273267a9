#pragma once

#include "amf/Value.h"
#include "vo/FrequencyLineChartPointVO.h"

#include <QByteArray>

// Point i of every generated trace; the node script generates the same values.
FrequencyLineChartPointVO benchPoint(int i);

// A fetchAnalysisData reply as the Java server writes it: AMF0 packet, AMF3 AcknowledgeMessage whose
// body is an ArrayCollection of sealed typed points, traits by reference after the first.
QByteArray javaFetchReply(int points);

// The same points as a Flex-style client writes them: one AMF3 array of anonymous dynamic objects.
QByteArray anonymousPoints(int points);

// The body of the decoded reply's message into the model's list.
void extractPoints(const amf::Value& message, PointList& out);
