#include "business/PointListReader.h"

#include "amf/Decode.h"
#include "amf/MemberLookup.h"
#include "amf/TypedListReader.h"
#include "amf/Value.h"

#include <limits>

namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

// The members of a point, as the server names them.
constexpr amf::ListMembers pointMembers{"frequency", "amplitude", "alertLevel"};

// Where the list reader puts each object: a point, unless it has no numeric frequency; an amplitude
// that is no number stays missing.
struct PointSink {
    PointList& out;
    void reserve(std::size_t n) { out.reserve(n); }
    Q_ALWAYS_INLINE void object(amf::ListNumber frequency, amf::ListNumber amplitude,
                                const QString& alertLevel) {
        if (frequency.isNumber)
            out.emplace_back(frequency.value, amplitude.isNumber ? amplitude.value : missing, alertLevel);
    }
};

using FastPointReader = amf::TypedListReader<PointSink>;

} // namespace

Q_LOGGING_CATEGORY(lcDirectReply, "ambrelix.pointlist.direct", QtWarningMsg)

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

SharedPointList PointListReader::readAmf3(QByteArrayView bytes) {
    const auto* begin = reinterpret_cast<const uchar*>(bytes.data());
    {
        auto points = std::make_shared<PointList>();
        FastPointReader fast(begin, begin + bytes.size(), pointMembers, PointSink{*points});
        if (fast.readList() && fast.atEnd())
            return points;
    }
    const auto decoded = amf::decodeAmf3(bytes);
    if (!decoded || decoded->values.size() != 1)
        return nullptr;
    return read(decoded->values.front());
}

SharedPointList PointListReader::readReplyDirectly(QByteArrayView packet) {
    const auto* begin = reinterpret_cast<const uchar*>(packet.data());
    auto points = std::make_shared<PointList>();
    FastPointReader fast(begin, begin + packet.size(), pointMembers, PointSink{*points});
    if (!fast.readReply())
        return nullptr;
    qCDebug(lcDirectReply) << "fetch reply read directly:" << points->size() << "points";
    return points;
}

SharedPointList PointListReader::readReply(QByteArrayView packet) {
    if (SharedPointList points = readReplyDirectly(packet))
        return points;
    const auto decoded = amf::decodePacket(packet);
    if (!decoded || decoded->bodies.size() != 1)
        return nullptr;
    return read(decoded->bodies.front().value.member(u"body"));
}
