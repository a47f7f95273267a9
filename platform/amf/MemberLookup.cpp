/*
 * Finds a member by name when the inline path cannot, trying sealed names first and string-keyed
 * pairs second. The position found is remembered, so operator() can read the next object of the
 * same shape without a search.
 */
#include "amf/MemberLookup.h"

namespace amf {

Value MemberLookup::lookupSlow(const Value& object) const {
    if (object.type() != Type::Object)
        return Value();
    const Document* doc = object.doc_;
    const detail::Container& c = object.container();
    if (doc != doc_) {
        // String indexes belong to one document, so a remembered key means nothing in another.
        keyString_ = ~quint64(0);
        pairAt_ = 0;
    }
    if (doc != doc_ || c.traits != traits_) {
        doc_ = doc;
        traits_ = c.traits;
        sealedAt_ = -1;
        const QStringList& names = doc->traits_[c.traits].traits.sealedNames;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i] == name_) {
                sealedAt_ = qint32(i);
                break;
            }
        }
    }
    if (sealedAt_ >= 0)
        return object.item(quint32(sealedAt_));
    const detail::Pairs* p = object.pairs();
    if (!p)
        return Value();
    const quint64* payloads = p->payloads();
    for (quint32 i = 0; i < p->count; ++i) {
        if ((p->items[2 * i] & detail::TypeMask) != quint8(Type::String))
            continue;
        // One name can sit under several string indexes, so a different index still needs the text
        // compared.
        if (payloads[2 * i] == keyString_ || doc->strings_[payloads[2 * i]] == name_) {
            keyString_ = payloads[2 * i];
            pairAt_ = i;
            return object.pair(i, 1);
        }
    }
    return Value();
}

} // namespace amf
