// Differential target for PointListReader's byte readers: on any input, the direct reading must give
// exactly what the general decoder and read() give (or both no list), and never crash.
#include "amf/Decode.h"
#include "amf/Value.h"
#include "business/PointListReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool same(const SharedPointList& a, const SharedPointList& b) {
    if (bool(a) != bool(b))
        return false;
    if (!a)
        return true;
    if (a->size() != b->size())
        return false;
    for (std::size_t i = 0; i < a->size(); ++i) {
        const auto& p = (*a)[i];
        const auto& q = (*b)[i];
        const auto eq = [](double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
        if (!eq(p.frequency, q.frequency) || !eq(p.amplitude, q.amplitude) || p.alertLevel != q.alertLevel)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SharedPointList general;
    if (const auto decoded = amf::decodeAmf3(bytes); decoded && decoded->values.size() == 1)
        general = PointListReader::read(decoded->values.front());
    if (!same(PointListReader::readAmf3(bytes), general))
        std::abort();
    general = nullptr;
    if (const auto packet = amf::decodePacket(bytes); packet && packet->bodies.size() == 1)
        general = PointListReader::read(packet->bodies.front().value.member(u"body"));
    if (!same(PointListReader::readReply(bytes), general))
        std::abort();
    return 0;
}
