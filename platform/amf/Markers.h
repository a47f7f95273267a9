#pragma once

#include <QtGlobal>

// The bytes of the two encodings, named once: the reader, the writers and the fast list reader use
// these names.
namespace amf {

// AMF3 value markers.
enum Amf3Marker : quint8 {
    M3Undefined = 0x00,
    M3Null = 0x01,
    M3False = 0x02,
    M3True = 0x03,
    M3Integer = 0x04,
    M3Double = 0x05,
    M3String = 0x06,
    M3XmlDocument = 0x07,
    M3Date = 0x08,
    M3Array = 0x09,
    M3Object = 0x0A,
    M3Xml = 0x0B,
    M3ByteArray = 0x0C,
    M3VectorInt = 0x0D,
    M3VectorUint = 0x0E,
    M3VectorDouble = 0x0F,
    M3VectorObject = 0x10,
    M3Dictionary = 0x11,
};

// AMF0 value markers.
enum Amf0Marker : quint8 {
    M0Number = 0x00,
    M0Boolean = 0x01,
    M0String = 0x02,
    M0Object = 0x03,
    M0Null = 0x05,
    M0Undefined = 0x06,
    M0Reference = 0x07,
    M0EcmaArray = 0x08,
    M0ObjectEnd = 0x09,
    M0StrictArray = 0x0A,
    M0Date = 0x0B,
    M0LongString = 0x0C,
    M0Unsupported = 0x0D,
    M0Xml = 0x0F,
    M0TypedObject = 0x10,
    M0SwitchToAmf3 = 0x11,
};

// Within AMF3: the empty string ends an object's dynamic members and an array's associative part;
// written as the U29 of a string of length 0 (the low bit set for "inline").
inline constexpr quint8 Amf3EmptyString = 0x01;
// The inline anonymous dynamic traits of an object, as one U29 byte: inline object, inline traits,
// dynamic, no sealed members (then the empty class name follows).
inline constexpr quint8 Amf3AnonymousDynamicTraits = 0x0B;

// U29 bytes: the high bit says another byte follows; seven bits of value in each but a fourth.
inline constexpr quint8 U29More = 0x80;
inline constexpr quint8 U29Bits = 0x7F;
// A one-byte U29 string reference: high bit and low ("inline") bit clear.
inline constexpr quint8 U29OneByteStringReference = 0x81;
// A one-byte U29 traits reference of an inline object: bits "inline object" set, "inline traits" clear.
inline constexpr quint8 U29TraitsReferenceMask = 0x83;
inline constexpr quint8 U29TraitsReference = 0x01;

// An AMF3 integer is a U29 in two's complement over 29 bits.
inline constexpr quint32 U29Max = 0x1FFFFFFF;
inline constexpr qint32 u29Integer(quint32 u29) {
    return (u29 & 0x10000000u) ? qint32(u29) - 0x20000000 : qint32(u29);
}

// Flag bytes of the small message forms: the high bit says another flag byte follows.
inline constexpr quint8 SmallMessageMoreFlags = 0x80;
inline constexpr quint8 SmallMessageOperationFlag = 0x01;

} // namespace amf
