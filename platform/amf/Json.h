#pragma once

#include "amf/Packet.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <unordered_map>

class QIODevice;

namespace amf {

// A readable JSON rendering for tools and tests. Strings, booleans, null and finite numbers are
// plain JSON; integers and doubles both as numbers. Other kinds are objects tagged "$type":
// undefined, date ("ms", "iso"), xml/xml-document ("text"), byte-array ("hex"), vectors ("fixed",
// "items", object vectors "typeName"), dictionary ("weakKeys", "entries": [[key, value], ...]),
// non-finite doubles ("value": "NaN"/"Infinity"/"-Infinity"). Arrays are JSON arrays, or objects with
// "dense" and "associative" when they have an associative part. Objects carry "$class", "$sealed"
// (names), "$dynamic", "$externalizable" (when set) and then their members.
//
// toJson() expands shared values into copies, as independent AMF implementations print them (the
// interop tests compare with those): a cycle renders as {"$type": "cycle"}; rendering stops
// ({"$type": "truncated"}) after `maxNodes` nodes and below 600 containers on one path. Tools use
// JsonWriter, whose output stays linear in the input.
QJsonValue toJson(const Value& value, qint64 maxNodes = 1000000);
// {"version", "headers": [{"name", "mustUnderstand", "value"}], "bodies": [{"target", "response", "value"}]}
QJsonObject toJson(const Packet& packet);

// Streams the rendering above without expanding shared values: each object, array, vector,
// dictionary, date, byte array and XML value renders once, and every later reference to it (a cycle
// too) as {"$ref": N}, N counting those values from 0 in the order they first appear in the
// rendering of one top-level value (a header's or body's value, an item of write(Decoded)).
// Members keep their decoded order ("$class", "$sealed", "$dynamic", "$externalizable" first).
// Below 600 containers on one path a value renders as {"$type": "truncated"}. Strings repeated by
// reference are written out each time: past `maxBytes` of output every further value renders as
// {"$type": "truncated"}, so a small input cannot make an unbounded output.
class JsonWriter {
public:
    static constexpr qint64 DefaultMaxBytes = qint64(1) << 30;

    // Writes to `out` (nullptr: only counts, e.g. for fuzzing). Indented like QJsonDocument::Indented.
    explicit JsonWriter(QIODevice* out, bool indented = true, qint64 maxBytes = DefaultMaxBytes);
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void write(const Value& value);
    // The shape toJson(Packet) gives.
    void write(const Packet& packet);
    // {"amf3": [values...]} or {"amf0": [...]}, as `key` says.
    void write(const Decoded& decoded, const char* key);
    // {"key": value}.
    void write(const char* key, const Value& value);
    // Ends the output with a newline and flushes it; false when the device refused bytes.
    bool finish();

    qint64 bytesWritten() const { return m_total + m_buffer.size(); }
    bool truncated() const { return m_truncated; }

    // Compact text of one value, for tests and messages.
    static QByteArray compact(const Value& value, qint64 maxBytes = DefaultMaxBytes);

private:
    class Scope;

    void value(const Value& v, int level);
    void container(const Value& v, int level);
    void taggedLeaf(const Value& v, int level);
    void rootValue(const Value& v, int level);
    void string(QStringView text);
    void number(double d, int level);
    void tag(const char* type, int level);
    void raw(const char* text) { m_buffer.append(text); }
    void raw(const QByteArray& text) { m_buffer.append(text); }
    void newline(int level);
    void spill();
    bool overBudget() const { return bytesWritten() >= m_maxBytes; }
    static quint64 identityOf(const Value& v);

    QIODevice* m_out;
    bool m_indented;
    qint64 m_maxBytes;
    qint64 m_total = 0;
    bool m_failed = false;
    bool m_truncated = false;
    QByteArray m_buffer;
    std::unordered_map<quint64, quint32> m_seen;
    int m_depth = 0;
};

} // namespace amf
