#pragma once

#include "amf/MemberLookup.h"

#include <QStringList>
#include <vector>

namespace amf {

// Reads several named members from many objects: the shape of each object is checked once, and the
// members' positions are resolved once per traits, so a list of 100,000 points of one class costs one
// comparison per point before its members are read. Members that are not sealed (dynamic ones, or
// ones a shape lacks) are read through a MemberLookup each. Not thread-safe: it caches.
//
//     amf::MemberSet point({u"frequency"_s, u"amplitude"_s, u"alertLevel"_s});
//     for (qsizetype i = 0; i < list.size(); ++i) {
//         const amf::MemberSet::Row row = point.row(list.at(i));
//         use(row[0].toDouble(), row[1].toDouble(), row[2].toString());
//     }
class MemberSet {
public:
    explicit MemberSet(const QStringList& names);

    // The members of one object; valid until the next row() call.
    class Row {
    public:
        // Member `k` in the order the names were given; undefined when the object has none.
        Value operator[](qsizetype k) const;

    private:
        friend class MemberSet;
        // The object is kept as its parts: copying a whole Value just after it was built would stall
        // on store forwarding, once per point.
        Row(const MemberSet* set, const Document* doc, quint8 tag, quint64 payload, bool sealedShape)
            : set_(set), doc_(doc), payload_(payload), tag_(tag), sealedShape_(sealedShape) {}
        const MemberSet* set_;
        const Document* doc_;
        quint64 payload_;
        quint8 tag_;
        bool sealedShape_;
    };

    Row row(const Value& object) const;
    qsizetype size() const { return qsizetype(lookups_.size()); }

private:
    void resolve(const Value& object) const;

    std::vector<MemberLookup> lookups_;
    mutable const Document* doc_ = nullptr;
    mutable quint32 traits_ = ~0u;
    // Per name: position among the sealed members of traits_, or -1.
    mutable std::vector<qint32> sealedAt_;
};

inline MemberSet::Row MemberSet::row(const Value& object) const {
    const quint8 tag = object.tag_;
    const quint64 payload = object.payload_;
    const Document* doc = object.doc_;
    if ((tag & detail::TypeMask) != quint8(Type::Object))
        return Row(this, doc, tag, payload, false);
    if (doc != doc_ || reinterpret_cast<const detail::Container*>(payload)->traits != traits_)
        resolve(object);
    return Row(this, doc, tag, payload, true);
}

inline Value MemberSet::Row::operator[](qsizetype k) const {
    if (sealedShape_) {
        const qint32 at = set_->sealedAt_[std::size_t(k)];
        if (at >= 0) {
            const detail::Container* c = reinterpret_cast<const detail::Container*>(payload_);
            return Value(doc_, c->items[at], c->payloads()[at]);
        }
    }
    return set_->lookups_[std::size_t(k)](Value(doc_, tag_, payload_));
}

} // namespace amf
