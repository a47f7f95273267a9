/*
 * Holds the named chart presets in a list and mirrors that list to the local store. load rebuilds
 * it from the stored records through fromRecord; save, rename and remove change it, hand the whole
 * list to the store and then raise namesChanged. Names in the list are unique and in the form
 * cleanName gives, which lets indexOf compare them exactly. preset returns a copy, so an edit
 * reaches the book only through save.
 */
#include "model/PresetBook.h"

#include "storage/LocalStore.h"
#include "utils/Constants.h"

#include <cmath>

namespace {

// INI files keep every plain value as text; a value written by this client reads back as text too.
std::optional<double> number(const QVariant& v) {
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Int &&
        v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Text has to be exactly "true" or "false". QVariant's own toBool would take almost any other
// text, such as "on", for true.
std::optional<bool> boolean(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    if (v.toString() == QLatin1String("true"))
        return true;
    if (v.toString() == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// A missing key gives nothing, but an empty string is valid text, so a preset may hold an empty
// address.
std::optional<QString> text(const QVariant& v) {
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

const QString kName = QStringLiteral("name");
const QString kHUnit = QStringLiteral("hUnit");
const QString kHCenter = QStringLiteral("hCenter");
const QString kVUnit = QStringLiteral("vUnit");
const QString kVCenter = QStringLiteral("vCenter");
const QString kAveraging = QStringLiteral("averaging");
const QString kShowChannels = QStringLiteral("showChannels");
// Index 0 is line A and 1 is line B, the same order as ip and isTurnOn in ChartPreset.
const QString kIp[2] = {QStringLiteral("modemAIP"), QStringLiteral("modemBIP")};
const QString kOn[2] = {QStringLiteral("modemAOn"), QStringLiteral("modemBOn")};
// An address is a dotted quad; anything longer is no address.
constexpr int kMaxAddressLength = 64;

} // namespace

// The book is made and loaded at the first call. load sets m_loaded before it reads, so an empty
// store counts as loaded and is not read again at each call.
PresetBook* PresetBook::getInstance() {
    static PresetBook* book = new PresetBook();
    if (!book->m_loaded)
        book->load();
    return book;
}

PresetBook* PresetBook::create(QQmlEngine*, QJSEngine*) {
    PresetBook* book = getInstance();
    // Without this the QML engine would take ownership of the singleton and could delete it while
    // C++ code still uses the pointer.
    QJSEngine::setObjectOwnership(book, QJSEngine::CppOwnership);
    return book;
}

// Lists all eleven keys toRecord can write, the optional averaging included; load passes them to
// the store.
const QStringList& PresetBook::recordFields() {
    static const QStringList fields = {kName,         kHUnit, kHCenter, kVUnit, kVCenter, kAveraging,
                                       kShowChannels, kIp[0], kOn[0],   kIp[1], kOn[1]};
    return fields;
}

// simplified also shrinks inner runs of blanks, so "  Lab   2 " becomes "Lab 2". The length is
// measured after that: 60 characters are kept, while 61 give an empty name, not a shortened one.
QString PresetBook::cleanName(const QString& name) {
    const QString clean = name.simplified();
    return clean.size() > MAX_NAME_LENGTH ? QString() : clean;
}

std::optional<ChartPreset> PresetBook::fromRecord(const QVariantMap& r) {
    ChartPreset p;
    const auto name = text(r.value(kName));
    // A stored name must already be in its clean form. "Lab  2" with two blanks is refused, since
    // a search for the cleaned name would not find it.
    if (!name || cleanName(*name).isEmpty() || cleanName(*name) != *name)
        return std::nullopt;
    p.name = *name;
    const auto hUnit = number(r.value(kHUnit));
    const auto hCenter = number(r.value(kHCenter));
    const auto vUnit = number(r.value(kVUnit));
    const auto vCenter = number(r.value(kVCenter));
    const auto channels = boolean(r.value(kShowChannels));
    if (!hUnit || !hCenter || !vUnit || !vCenter || !channels)
        return std::nullopt;
    p.hUnit = *hUnit;
    p.centerFrequency = *hCenter;
    p.vUnit = *vUnit;
    p.vCenter = *vCenter;
    p.showChannels = *channels;
    // Averaging may be missing, but when the key is there with a bad value the whole record is
    // refused.
    if (r.contains(kAveraging)) {
        const auto averaging = number(r.value(kAveraging));
        if (!averaging)
            return std::nullopt;
        p.averaging = *averaging;
    }
    for (int line = 0; line < 2; ++line) {
        const auto ip = text(r.value(kIp[line]));
        const auto on = boolean(r.value(kOn[line]));
        if (!ip || !on || ip->size() > kMaxAddressLength)
            return std::nullopt;
        p.ip[line] = *ip;
        p.isTurnOn[line] = *on;
    }
    return p;
}

QVariantMap PresetBook::toRecord(const ChartPreset& p) {
    QVariantMap r{{kName, p.name},        {kHUnit, p.hUnit},       {kHCenter, p.centerFrequency},
                  {kVUnit, p.vUnit},      {kVCenter, p.vCenter},   {kShowChannels, p.showChannels},
                  {kIp[0], p.ip[0]},      {kOn[0], p.isTurnOn[0]}, {kIp[1], p.ip[1]},
                  {kOn[1], p.isTurnOn[1]}};
    // The key is left out when unset, so that reading the record back gives an unset value and not
    // 0.
    if (p.averaging)
        r.insert(kAveraging, *p.averaging);
    return r;
}

void PresetBook::load() {
    m_loaded = true;
    m_presets.clear();
    m_ignored = 0;
    if (const auto records = storage::LocalStore::instance().records(Constants::PRESETS, recordFields())) {
        for (const QVariantMap& r : *records) {
            const auto p = fromRecord(r);
            // The first record of a name wins. Records named A, B and A leave two presets and an
            // m_ignored of 1.
            if (p && indexOf(p->name) < 0)
                m_presets.append(*p);
            else
                ++m_ignored;
        }
    }
    emit namesChanged();
}

QStringList PresetBook::names() const {
    QStringList out;
    for (const ChartPreset& p : m_presets)
        out << p.name;
    return out;
}

qsizetype PresetBook::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < m_presets.size(); ++i)
        if (m_presets[i].name == name)
            return i;
    return -1;
}

std::optional<ChartPreset> PresetBook::preset(const QString& name) const {
    const qsizetype i = indexOf(name);
    if (i < 0)
        return std::nullopt;
    return m_presets[i];
}

bool PresetBook::save(const ChartPreset& preset) {
    ChartPreset p = preset;
    // The name is cleaned before the search, so saving " Lab 2 " replaces an existing "Lab 2" in
    // its place in the list.
    p.name = cleanName(p.name);
    if (p.name.isEmpty())
        return false;
    const qsizetype i = indexOf(p.name);
    if (i >= 0)
        m_presets[i] = p;
    else
        m_presets.append(p);
    store();
    emit namesChanged();
    return true;
}

bool PresetBook::rename(const QString& from, const QString& to) {
    const qsizetype i = indexOf(from);
    const QString clean = cleanName(to);
    if (i < 0 || clean.isEmpty())
        return false;
    const qsizetype taken = indexOf(clean);
    // Finding the preset itself under the new name is no clash, so a rename to its present name
    // succeeds.
    if (taken >= 0 && taken != i)
        return false;
    m_presets[i].name = clean;
    store();
    emit namesChanged();
    return true;
}

bool PresetBook::remove(const QString& name) {
    const qsizetype i = indexOf(name);
    if (i < 0)
        return false;
    m_presets.removeAt(i);
    store();
    emit namesChanged();
    return true;
}

// Writes the presets in list order. Records that load left out are not in m_presets and so are not
// handed over.
void PresetBook::store() {
    QList<QVariantMap> records;
    for (const ChartPreset& p : std::as_const(m_presets))
        records.append(toRecord(p));
    storage::LocalStore::instance().setRecords(Constants::PRESETS, records);
}
