/*
 * Keeps three optional channel limits in step with their stored record. Text from the panel goes
 * through apply, which parses and checks it, and on to setLimits, which writes the store before it
 * updates memory. load goes the other way, from the record to memory. Both signal only when the
 * limits really differ.
 */
#include "LevelLimits.h"

#include "storage/LocalStore.h"
#include "utils/Constants.h"
#include "utils/measure/MeasureFormat.h"

#include <QLocale>
#include <QVariantMap>
#include <cmath>

namespace {

const QString kLower = QStringLiteral("lower");
const QString kUpper = QStringLiteral("upper");
const QString kMaxTilt = QStringLiteral("maxTilt");

// A missing key, a value that does not convert and an infinite or NaN value all give nothing, so
// one bad field leaves the other limits usable.
std::optional<double> numberIn(const QVariantMap& record, const QString& key) {
    if (!record.contains(key))
        return std::nullopt;
    bool ok = false;
    const double v = record.value(key).toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString textOf(const std::optional<double>& v) {
    return v ? MeasureFormat::oneDecimal(*v) : QString();
}

// Empty: not set; nothing when it is no number.
std::optional<std::optional<double>> parse(const QString& typed) {
    QString t = typed.trimmed();
    // The inner optional is empty for a blank field, while an empty outer one means unreadable
    // text; apply depends on the difference.
    if (t.isEmpty())
        return std::optional<double>();
    // The C locale reads neither the minus sign U+2212 nor a decimal comma, so "−3,5" becomes
    // "-3.5". A comma is thus a decimal point here, not a thousands mark: "1,234" reads as 1.234.
    t.replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // A size of exactly 1e6 still passes.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e6)
        return std::nullopt;
    return std::optional<double>(v);
}

} // namespace

LevelLimits::LevelLimits(QObject* parent) : QObject(parent) {}

QString LevelLimits::lowerText() const {
    return textOf(m_limits.lower);
}
QString LevelLimits::upperText() const {
    return textOf(m_limits.upper);
}
QString LevelLimits::maxTiltText() const {
    return textOf(m_limits.maxTilt);
}

void LevelLimits::load() {
    const auto record = storage::LocalStore::instance().record(Constants::CHANNEL_LIMITS);
    LimitsVerdict::Limits next;
    if (record) {
        next.lower = numberIn(*record, kLower);
        next.upper = numberIn(*record, kUpper);
        next.maxTilt = numberIn(*record, kMaxTilt);
        // apply refuses a negative tilt, so a stored one is dropped here by the same rule; the two
        // levels stay.
        if (next.maxTilt && *next.maxTilt < 0)
            next.maxTilt.reset();
    }
    if (next == m_limits)
        return;
    m_limits = next;
    emit limitsChanged();
}

void LevelLimits::setLimits(const LimitsVerdict::Limits& limits) {
    QVariantMap record;
    if (limits.lower)
        record.insert(kLower, *limits.lower);
    if (limits.upper)
        record.insert(kUpper, *limits.upper);
    if (limits.maxTilt)
        record.insert(kMaxTilt, *limits.maxTilt);
    auto& store = storage::LocalStore::instance();
    // With no limit set the record is removed instead of being stored empty, and the next load
    // then leaves all three unset.
    if (record.isEmpty())
        store.remove(Constants::CHANNEL_LIMITS);
    else
        store.setRecord(Constants::CHANNEL_LIMITS, record);
    // The store has been written by now even if nothing changed; this test only holds back the
    // signal.
    if (limits == m_limits)
        return;
    m_limits = limits;
    emit limitsChanged();
}

QString LevelLimits::apply(const QString& lower, const QString& upper, const QString& maxTilt) {
    const auto l = parse(lower);
    const auto u = parse(upper);
    const auto t = parse(maxTilt);
    if (!l)
        return QStringLiteral("The lowest level is not a number.");
    if (!u)
        return QStringLiteral("The highest level is not a number.");
    if (!t)
        return QStringLiteral("The largest tilt is not a number.");
    // Compared only when both levels are set. Equal levels pass, as 5 and 5 do; 6 and 5 are
    // refused.
    if (*l && *u && **l > **u)
        return QStringLiteral("The lowest level is above the highest.");
    if (*t && **t < 0)
        return QStringLiteral("The largest tilt is a size in dB, not below 0.");
    setLimits({*l, *u, *t});
    return QString();
}

void LevelLimits::clear() {
    setLimits({});
}
