#include "MLPath.h"

#include "NumberFormatUtils.h"

#include <charconv>
#include <cmath>

namespace {
// One command with two numbers: letter, blanks and the numbers' room.
constexpr std::size_t kCommandRoom = 4 + 2 * NumberFormatUtils::kShortestRoom;
} // namespace

void MLPath::reserve(std::size_t points) {
    m_points.reserve(m_points.size() + points);
    const std::size_t want = m_used + points * 40 + kCommandRoom;
    if (std::size_t(m_text.size()) < want)
        m_text.resize(qsizetype(want));
}

char* MLPath::room(std::size_t bytes) {
    if (m_used + bytes > std::size_t(m_text.size()))
        m_text.resize(qsizetype(std::max<std::size_t>(m_used + bytes, 2 * std::size_t(m_text.size()))));
    return m_text.data() + m_used;
}

void MLPath::append(char command, double x, double y) {
    char* const start = room(kCommandRoom);
    char* p = start;
    *p++ = command;
    *p++ = ' ';
    p = NumberFormatUtils::writeShortest(p, x);
    *p++ = ' ';
    p = NumberFormatUtils::writeShortest(p, y);
    *p++ = ' ';
    m_used += std::size_t(p - start);
    m_points.emplace_back(x, y);
}

void MLPath::moveTo(double x, double y) {
    m_pieceStarts.push_back(m_points.size());
    append('M', x, y);
}

void MLPath::lineTo(double x, double y) {
    if (m_pieceStarts.empty())
        m_pieceStarts.push_back(m_points.size());
    append('L', x, y);
}

QByteArray MLPath::text() const {
    return m_text.left(qsizetype(m_used));
}

std::size_t MLPath::pieceSize(std::size_t piece) const {
    const std::size_t end = piece + 1 < m_pieceStarts.size() ? m_pieceStarts[piece + 1] : m_points.size();
    return end - m_pieceStarts[piece];
}

MLPath MLPath::parse(QByteArrayView text) {
    MLPath path;
    const char* p = text.data();
    const char* const end = p + text.size();
    auto skipSeparators = [&] {
        while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    };
    auto number = [&](double& out) {
        skipSeparators();
        if (p < end && *p == '+')
            ++p;
        const auto res = std::from_chars(p, end, out);
        if (res.ec != std::errc())
            return false;
        p = res.ptr;
        return true;
    };
    char command = 0;
    bool pendingMove = false;
    for (;;) {
        skipSeparators();
        if (p >= end)
            break;
        if (*p == 'M' || *p == 'L') {
            command = *p++;
            pendingMove = command == 'M';
        } else if (command == 0) {
            break;
        }
        // After a move-to, further coordinate pairs are line-tos, as in SVG.
        double x = 0, y = 0;
        if (!number(x) || !number(y))
            break;
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        if (pendingMove) {
            path.m_pieceStarts.push_back(path.m_points.size());
            pendingMove = false;
        } else if (path.m_pieceStarts.empty()) {
            path.m_pieceStarts.push_back(0);
        }
        path.m_points.emplace_back(x, y);
    }
    // The text is kept as given.
    path.m_text = text.toByteArray();
    path.m_used = std::size_t(path.m_text.size());
    return path;
}
