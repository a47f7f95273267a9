#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

// What the AMF0 and AMF3 writers share: big-endian byte helpers and the guard on how deep one write
// may go.
namespace amf::writer {

// References can chain decoded containers into paths far longer than any nesting the reader
// accepted; writing stops there rather than recurse without bound.
constexpr int MaxWriteDepth = 600;

// Counts one level of containers while it lives.
class DepthScope {
public:
    DepthScope(int& depth, bool counts) : depth_(depth), counts_(counts) {
        if (counts_)
            ++depth_;
    }
    ~DepthScope() {
        if (counts_)
            --depth_;
    }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth_;
    bool counts_;
};

inline void appendU16(QByteArray& out, quint16 v) {
    const char b[2] = {char(v >> 8), char(v)};
    out.append(b, 2);
}

inline void appendU32(QByteArray& out, quint32 v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

// IEEE 754 double, most significant byte first.
inline void appendDouble(QByteArray& out, double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, 8);
    char b[8];
    for (int i = 7; i >= 0; --i, bits >>= 8)
        b[i] = char(bits & 0xFF);
    out.append(b, 8);
}

} // namespace amf::writer
