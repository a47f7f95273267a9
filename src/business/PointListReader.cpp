#include "business/PointListReader.h"

#include "amf/MemberLookup.h"
#include "amf/Value.h"

#include <limits>

SharedPointList PointListReader::read(const amf::Value& value) {
    const amf::Value list = value.unwrapped();
    if (!list.isArray())
        return nullptr;
    const amf::MemberLookup frequency(QStringLiteral("frequency"));
    const amf::MemberLookup amplitude(QStringLiteral("amplitude"));
    const amf::MemberLookup alertLevel(QStringLiteral("alertLevel"));
    auto points = std::make_shared<PointList>();
    const qsizetype n = list.size();
    points->reserve(size_t(n));
    constexpr double missing = std::numeric_limits<double>::quiet_NaN();
    for (qsizetype i = 0; i < n; ++i) {
        const amf::Value point = list.at(i).unwrapped();
        const amf::Value f = frequency(point);
        if (!f.isNumber())
            continue;
        const amf::Value a = amplitude(point);
        points->emplace_back(f.toDouble(), a.isNumber() ? a.toDouble() : missing,
                             alertLevel(point).toString());
    }
    return points;
}
