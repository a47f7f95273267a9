#pragma once

#include "amf/Value.h"

#include <QString>

namespace amf {

// Reads one named member from many objects. The member's position is resolved once per traits (sealed
// members) or remembered by key string and position (dynamic members), so walking a list of objects of
// one shape costs no search by name per object. Works for typed and anonymous, sealed and dynamic
// objects, and AMF0 objects. Not thread-safe: it caches.
//
//     amf::MemberLookup frequency(u"frequency"_s);
//     for (qsizetype i = 0; i < list.size(); ++i) f = frequency(list.at(i)).toDouble();
class MemberLookup {
public:
    explicit MemberLookup(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    // The member of `object`; undefined when it has none (or is not an object).
    Value operator()(const Value& object) const;

private:
    Value lookupSlow(const Value& object) const;
    // Whether a pair before `at` has the name too: the first pair of a name is the member, whatever
    // position an earlier object had it at.
    bool namedBefore(const detail::Pairs& pairs, quint32 at) const;

    QString name_;
    mutable const Document* doc_ = nullptr;
    mutable quint32 traits_ = ~0u;            // traits record the sealed position was resolved for
    mutable qint32 sealedAt_ = -1;            // -1: not a sealed member of that traits
    mutable quint64 keyString_ = ~quint64(0); // string index of the name as a dynamic key
    mutable quint32 pairAt_ = 0;              // where the key was last found among the pairs
};

inline Value MemberLookup::operator()(const Value& object) const {
    if ((object.tag_ & detail::TypeMask) == quint8(Type::Object) && object.doc_ == doc_) {
        const detail::Container& c = object.container();
        if (c.traits == traits_) {
            if (sealedAt_ >= 0)
                return Value(doc_, c.items[sealedAt_], c.payloads()[sealedAt_]);
            const detail::Pairs* p = object.pairs();
            if (p && pairAt_ < p->count) {
                const quint32 k = 2 * pairAt_;
                const quint64* payloads = p->payloads();
                if (payloads[k] == keyString_ && (p->items[k] & detail::TypeMask) == quint8(Type::String) &&
                    !namedBefore(*p, pairAt_))
                    return Value(doc_, p->items[k + 1], payloads[k + 1]);
            }
        }
    }
    return lookupSlow(object);
}

inline bool MemberLookup::namedBefore(const detail::Pairs& pairs, quint32 at) const {
    const quint64* payloads = pairs.payloads();
    for (quint32 i = 0; i < at; ++i) {
        if ((pairs.items[2 * i] & detail::TypeMask) != quint8(Type::String))
            continue;
        if (payloads[2 * i] == keyString_ || doc_->strings_[payloads[2 * i]] == name_)
            return true;
    }
    return false;
}

} // namespace amf
