#pragma once

#include <QtGlobal>

namespace amf {

// The kinds of value the two encodings carry. AMF0 values map onto the same kinds: its number is a
// Double, its object and typed object are Objects, its ECMA and strict arrays are Arrays.
enum class Type : quint8 {
    Undefined,
    Null,
    Boolean,
    Integer,
    Double,
    String,
    Date,
    Xml,         // AMF3 E4X XML (0x0B)
    XmlDocument, // AMF3 legacy XML document (0x07) and AMF0 XML (0x0F)
    Array,
    Object,
    ByteArray,
    VectorInt,
    VectorUint,
    VectorDouble,
    VectorObject,
    Dictionary,
};

// Lower-case name of a kind ("undefined", "integer", "vector-int", ...), as the JSON rendering shows it.
const char* typeName(Type type);

} // namespace amf
