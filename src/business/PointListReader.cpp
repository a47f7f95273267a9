#include "business/PointListReader.h"

#include "amf/Decode.h"
#include "amf/MemberLookup.h"
#include "amf/TypedListReader.h"
#include "amf/Value.h"

#include <iterator>
#include <limits>
#include <utility>

namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

// The members of a point, as the server names them.
constexpr amf::ListMembers pointMembers{"frequency", "amplitude", "alertLevel"};

// The alert texts of one reply, each turned into its level once: the reader makes every text of a
// reply once and hands its points the same string, so its characters' address names it while the
// reply is read (no two live texts share it).
class LevelCache {
public:
    Q_ALWAYS_INLINE AlertLevel operator()(const QString& text) {
        const QChar* key = text.constData();
        if (key == m_keys[0]) [[likely]]
            return m_levels[0];
        return miss(key, text);
    }

private:
    AlertLevel miss(const QChar* key, const QString& text) {
        for (int i = 1; i < Ways; ++i) {
            if (m_keys[i] == key) {
                // The last one met goes first: points come in runs of one level.
                std::swap(m_keys[0], m_keys[i]);
                std::swap(m_levels[0], m_levels[i]);
                return m_levels[0];
            }
        }
        for (int i = Ways - 1; i > 0; --i) {
            m_keys[i] = m_keys[i - 1];
            m_levels[i] = m_levels[i - 1];
        }
        m_keys[0] = key;
        m_levels[0] = AlertLevel(text);
        return m_levels[0];
    }
    static constexpr int Ways = 8;
    const QChar* m_keys[Ways] = {};
    AlertLevel m_levels[Ways];
};

// The points `make(0)` to `make(n - 1)` as a range that a vector takes at once: it makes each one in
// its place, none default-made first.
template <class Make> struct Made {
    using iterator_category = std::forward_iterator_tag;
    using value_type = FrequencyLineChartPointVO;
    using difference_type = std::ptrdiff_t;
    using pointer = const FrequencyLineChartPointVO*;
    using reference = FrequencyLineChartPointVO;
    const Make* make;
    std::size_t i;
    FrequencyLineChartPointVO operator*() const { return (*make)(i); }
    Made& operator++() {
        ++i;
        return *this;
    }
    Made operator++(int) { return Made{make, i++}; }
    bool operator==(const Made& other) const { return i == other.i; }
};

// Where the list reader puts each object: a point, unless it has no numeric frequency; an amplitude
// that is no number stays missing.
struct PointSink {
    PointList& out;
    LevelCache& levels;
    void reserve(std::size_t n) { out.reserve(n); }
    Q_ALWAYS_INLINE void object(amf::ListNumber frequency, amf::ListNumber amplitude,
                                const QString& alertLevel) {
        if (frequency.isNumber)
            out.emplace_back(frequency.value, amplitude.isNumber ? amplitude.value : missing,
                             levels(alertLevel));
    }
    // Runs of points: both numbers are doubles there, so every object is a point.
    using Label = AlertLevel;
    Label label(const QString& text) { return levels(text); }
    using Item = FrequencyLineChartPointVO;
    static Q_ALWAYS_INLINE Item make(double frequency, double amplitude, Label level) {
        return Item(frequency, amplitude, level);
    }
    // Each point made in its place, none default-made first.
    template <class Make> Q_ALWAYS_INLINE void append(std::size_t n, const Make& make) {
        out.insert(out.end(), Made<Make>{&make, 0}, Made<Make>{&make, n});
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
    QString lastText;
    AlertLevel level;
    for (qsizetype i = 0; i < n; ++i) {
        const amf::Value point = list.at(i).unwrapped();
        const amf::Value f = frequency(point);
        if (!f.isNumber())
            continue;
        const amf::Value a = amplitude(point);
        const QString text = alertLevel(point).toString();
        if (text != lastText) {
            lastText = text;
            level = AlertLevel(text);
        }
        points->emplace_back(f.toDouble(), a.isNumber() ? a.toDouble() : missing, level);
    }
    return points;
}

SharedPointList PointListReader::readAmf3(QByteArrayView bytes) {
    const auto* begin = reinterpret_cast<const uchar*>(bytes.data());
    {
        auto points = std::make_shared<PointList>();
        LevelCache levels;
        FastPointReader fast(begin, begin + bytes.size(), pointMembers, PointSink{*points, levels});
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
    LevelCache levels;
    FastPointReader fast(begin, begin + packet.size(), pointMembers, PointSink{*points, levels});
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
