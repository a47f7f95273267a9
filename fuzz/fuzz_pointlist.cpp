// Feeds arbitrary bytes, read as a fetch result (AMF3 values), to the reader that turns a result into
// the model's point list: never more points than list items, every point from an item with a numeric
// frequency.
#include "amf/Decode.h"
#include "business/PointListReader.h"

#include <cstdint>
#include <cstdlib>

namespace {
void mustHold(bool condition) {
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto decoded = amf::decodeAmf3(bytes);
    if (!decoded.ok())
        return 0;
    for (const amf::Value& value : decoded->values) {
        const SharedPointList points = PointListReader::read(value);
        const amf::Value list = value.unwrapped();
        mustHold(bool(points) == list.isArray());
        if (!points)
            continue;
        mustHold(qsizetype(points->size()) <= list.size());
        for (const FrequencyLineChartPointVO& point : *points)
            (void)point.alertLevel.size();
    }
    return 0;
}
