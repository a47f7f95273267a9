#pragma once

#include "SpectrumPoint.h"

#include <vector>

namespace amf {
class Amf3Writer;
}

namespace sim {

// A sweep as a Java server writes a list of beans: an ArrayCollection of sealed typed objects, the
// shape sent once and referred to after, doubles as doubles, repeated alert texts as references.
class PointListEncoder {
public:
    static constexpr char ClassName[] = "ambrelix.sim.SpectrumPoint";

    PointListEncoder() = delete;
    static void write(amf::Amf3Writer& writer, const std::vector<SpectrumPoint>& points);
};

} // namespace sim
