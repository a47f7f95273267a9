#pragma once

namespace amf {

// Bounds the reader applies to outside bytes. Nesting is counted along the path from the root:
// objects (including externalizable ones), and collections (arrays, vectors, dictionaries).
struct Limits {
    int maxObjectDepth = 512;
    int maxCollectionDepth = 15;
};

} // namespace amf
