# The codec's sources, relative to this folder; shared with the fuzzing build in fuzz/.
set(platform_amf_sources
  Type.h Traits.h ClassNames.h Markers.h DecodeError.h Result.h Limits.h
  Arena.h Arena.cpp
  Document.h Document.cpp
  Value.h Value.cpp
  MemberLookup.h MemberLookup.cpp
  MemberSet.h MemberSet.cpp
  Packet.h
  Decode.h Decode.cpp
  Reader.h Reader.cpp
  TypedListReader.h TypedListReader.cpp
  Amf3Writer.h Amf3Writer.cpp
  Amf0Writer.h Amf0Writer.cpp WriterBytes.h
  PacketWriter.h PacketWriter.cpp
  SmallAcknowledge.h TypedObject.h
  Json.h Json.cpp
  Utf8.h Utf8.cpp
  Interned.h Interned.cpp
  Uuid.h Uuid.cpp
)
