/*
 * Fills the cache that row() checks: the document, the traits and each name's sealed position,
 * where -1 sends the read to that name's MemberLookup instead.
 */
#include "amf/MemberSet.h"

namespace amf {

MemberSet::MemberSet(const QStringList& names) : sealedAt_(std::size_t(names.size()), -1) {
    lookups_.reserve(std::size_t(names.size()));
    for (const QString& name : names)
        lookups_.emplace_back(name);
}

void MemberSet::resolve(const Value& object) const {
    doc_ = object.doc_;
    traits_ = object.container().traits;
    const QStringList& sealed = object.traits().sealedNames;
    for (std::size_t k = 0; k < lookups_.size(); ++k)
        sealedAt_[k] = qint32(sealed.indexOf(lookups_[k].name()));
}

} // namespace amf
