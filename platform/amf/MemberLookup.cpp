#include "amf/MemberLookup.h"

namespace amf {

Value MemberLookup::lookupSlow(const Value& object) const {
    if (object.node_.type != Type::Object)
        return Value();
    const Document* doc = object.doc_;
    const detail::Container& c = *object.node_.container;
    if (doc != doc_) {
        keyString_ = ~0u;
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
                return Value(doc, c.items[i]);
            }
        }
    }
    if (sealedAt_ >= 0)
        return Value(doc, c.items[sealedAt_]);
    for (quint32 i = 0; i < c.pairs; ++i) {
        const detail::Node* key = c.pairAt(i);
        if (key->type != Type::String)
            continue;
        if (key->index == keyString_ || doc->strings_[key->index] == name_) {
            keyString_ = key->index;
            pairAt_ = i;
            return Value(doc, key[1]);
        }
    }
    return Value();
}

} // namespace amf
