#pragma once

#include "vo/FrequencyLineChartPointVO.h"

namespace amf {
class Value;
}

// Turns a fetch result into the model's point list. Takes an array or an ArrayCollection of points,
// typed or anonymous, sealed or dynamic. Points without a numeric frequency are skipped; a missing or
// non-numeric amplitude stays missing (NaN). Null when the value is no list.
namespace PointListReader {
SharedPointList read(const amf::Value& value);
}
