#include "amf/TypedListReader.h"

#include "amf/Interned.h"
#include "amf/Utf8.h"

namespace amf::detail {

bool ListReaderBase::shapeOf(quint32 u, quint32& shape) {
    if ((u & 3) == 1) {
        const quint32 ref = u >> 2;
        if (ref >= traits_.size())
            return false;
        shape = traits_[ref];
        return true;
    }
    Shape s;
    s.externalizable = (u & 4) != 0;
    s.dynamic = (u & 8) != 0;
    if (!string(s.className))
        return false;
    if (!s.externalizable) {
        const quint32 sealed = u >> 4;
        if (sealed > quint64(end_ - p_))
            return false;
        s.sealed.resize(sealed);
        for (quint32& name : s.sealed)
            if (!string(name))
                return false;
    }
    const bool anonymousDynamic = s.className == Empty && s.dynamic && !s.externalizable && s.sealed.empty();
    if (anonymousDynamic && anonymousDynamic_ != Empty) {
        shape = anonymousDynamic_;
    } else {
        shapes_.push_back(std::move(s));
        shape = quint32(shapes_.size() - 1);
        if (anonymousDynamic)
            anonymousDynamic_ = shape;
    }
    traits_.push_back(shape);
    return true;
}

bool ListReaderBase::skipObjectBody(quint32 shape, int depth) {
    const Shape& s = shapes_[shape];
    if (s.externalizable) {
        // Only the wrappers, whose content is one value; the general decoder knows the rest.
        if (!isWrapper(s))
            return false;
        return skipValue(depth + 1);
    }
    const bool dynamic = s.dynamic;
    for (std::size_t i = 0, n = s.sealed.size(); i < n; ++i)
        if (!skipValue(depth + 1))
            return false;
    if (!dynamic)
        return true;
    for (;;) {
        quint32 key = 0;
        if (!string(key))
            return false;
        if (key == Empty)
            return true;
        if (!skipValue(depth + 1))
            return false;
    }
}

bool ListReaderBase::skipValue(int depth) {
    if (depth > MaxDepth)
        return false;
    quint8 marker = 0;
    if (!u8(marker))
        return false;
    quint32 u = 0;
    switch (marker) {
    case M3Undefined:
    case M3Null:
    case M3False:
    case M3True:
        return true;
    case M3Integer:
        return u29(u);
    case M3Double:
        if (end_ - p_ < 8)
            return false;
        p_ += 8;
        return true;
    case M3String:
        return string(u);
    case M3XmlDocument:
    case M3Xml:
    case M3ByteArray:
        if (!u29(u))
            return false;
        if (!(u & 1))
            return (u >> 1) < objects_;
        ++objects_;
        if (quint64(end_ - p_) < (u >> 1))
            return false;
        p_ += u >> 1;
        return true;
    case M3Date:
        if (!u29(u))
            return false;
        if (!(u & 1))
            return (u >> 1) < objects_;
        ++objects_;
        if (end_ - p_ < 8)
            return false;
        p_ += 8;
        return true;
    case M3Array: {
        if (!u29(u))
            return false;
        if (!(u & 1))
            return (u >> 1) < objects_;
        ++objects_;
        for (;;) {
            quint32 key = 0;
            if (!string(key))
                return false;
            if (key == Empty)
                break;
            if (!skipValue(depth + 1))
                return false;
        }
        const quint32 dense = u >> 1;
        if (dense > quint64(end_ - p_))
            return false;
        for (quint32 i = 0; i < dense; ++i)
            if (!skipValue(depth + 1))
                return false;
        return true;
    }
    case M3Object: {
        if (!u29(u))
            return false;
        if (!(u & 1))
            return (u >> 1) < objects_;
        quint32 shape = 0;
        if (!shapeOf(u, shape))
            return false;
        ++objects_;
        return skipObjectBody(shape, depth);
    }
    default: // vectors, dictionaries, unknown markers
        return false;
    }
}

const std::vector<ListReaderBase::Field>& ListReaderBase::planOf(quint32 shape) {
    Shape& s = shapes_[shape];
    if (!s.planned) {
        s.planned = true;
        // The first sealed member of a name is the one a lookup finds.
        s.plan.assign(s.sealed.size(), Other);
        bool seen[3] = {};
        int fields = 0;
        for (std::size_t i = 0; i < s.sealed.size(); ++i) {
            const Field f = s.sealed[i] == Empty ? Other : fieldOf(s.sealed[i]);
            if (f != Other && !seen[f]) {
                seen[f] = true;
                s.plan[i] = f;
                ++fields;
            }
        }
        if (!s.externalizable && !s.dynamic && s.sealed.size() == 3 && fields == 3)
            s.quick = Shape::Sealed;
        else if (!s.externalizable && s.dynamic && s.sealed.empty())
            s.quick = Shape::Dynamic;
    }
    return s.plan;
}

ListReaderBase::Field ListReaderBase::fieldOf(quint32 index) {
    if (index >= fields_.size())
        fields_.resize(strings_.size());
    quint8& f = fields_[index];
    if (f == 0) {
        const Text& t = strings_[index];
        f = quint8(1 + (t.is(members_.first)    ? First
                        : t.is(members_.second) ? Second
                        : t.is(members_.text)   ? TextField
                                                : Other));
    }
    return Field(f - 1);
}

const QString& ListReaderBase::makeText(quint32 index) {
    if (index >= texts_.size())
        texts_.resize(strings_.size());
    Made& m = texts_[index];
    if (!m.made) {
        const Text& t = strings_[index];
        QString interned = internedString(t.bytes, t.length);
        m.text = interned.isNull() ? decodeUtf8(t.bytes, t.length) : std::move(interned);
        m.made = true;
    }
    return m.text;
}

} // namespace amf::detail
