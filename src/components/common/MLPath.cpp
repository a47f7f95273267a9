/*
 * Keeps a path as one array of points plus the indexes where its pieces start, and writes it as "M
 * x y L x y " text on demand. Adding points leaves the text alone; text() appends those not yet
 * written, counted by m_textPoints. Copies share the point array until one of them writes. parse
 * goes the other way and keeps the given text as already written. Since text() and copying update
 * members of a const path, one path must not be used from two threads at once.
 */
#include "MLPath.h"

#include "utils/NumberFormatUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

// The longest shortest-round-trip text of a double: "-2.2250738585072014e-308".
constexpr std::size_t kLongestNumber = 24;
// One command at most: letter, blank, number, blank, number, blank.
constexpr std::size_t kLongestCommand = 4 + 2 * kLongestNumber;

const std::vector<QPointF>& noPoints() {
    static const std::vector<QPointF> none;
    return none;
}

} // namespace

MLPath::MLPath() = default;

MLPath::MLPath(std::shared_ptr<std::vector<QPointF>> storage) : m_points(std::move(storage)) {
    // Clearing keeps the capacity, so a reused buffer needs no new allocation; anyone else holding
    // this storage sees it emptied.
    if (m_points)
        m_points->clear();
}

MLPath::MLPath(const MLPath& other)
    : m_points(other.m_points), m_sharesPoints(bool(other.m_points)), m_pieceStarts(other.m_pieceStarts),
      m_startsWithLine(other.m_startsWithLine), m_text(other.m_text), m_textPoints(other.m_textPoints) {
    // The source is marked too, so whichever of the two writes first clones the array. The other
    // keeps its mark and may clone once more even as the sole holder.
    other.m_sharesPoints = m_sharesPoints || other.m_sharesPoints;
}

MLPath& MLPath::operator=(const MLPath& other) {
    if (this != &other)
        *this = MLPath(other);
    return *this;
}

MLPath::MLPath(MLPath&& other) noexcept
    : m_points(std::move(other.m_points)), m_sharesPoints(std::exchange(other.m_sharesPoints, false)),
      m_pieceStarts(std::move(other.m_pieceStarts)),
      m_startsWithLine(std::exchange(other.m_startsWithLine, false)), m_text(std::move(other.m_text)),
      m_textPoints(std::exchange(other.m_textPoints, 0)) {
    // A moved-from vector has no guaranteed contents, so it is emptied to leave a usable empty
    // path. The zeroed m_textPoints belongs to this: an old count of 5 would keep the next five
    // points out of the text.
    other.m_pieceStarts.clear();
    other.m_text.clear();
}

MLPath& MLPath::operator=(MLPath&& other) noexcept {
    if (this == &other)
        return *this;
    m_points = std::move(other.m_points);
    m_sharesPoints = std::exchange(other.m_sharesPoints, false);
    m_pieceStarts = std::move(other.m_pieceStarts);
    m_startsWithLine = std::exchange(other.m_startsWithLine, false);
    m_text = std::move(other.m_text);
    m_textPoints = std::exchange(other.m_textPoints, 0);
    other.m_pieceStarts.clear();
    other.m_text.clear();
    return *this;
}

const std::vector<QPointF>& MLPath::points() const {
    return m_points ? *m_points : noPoints();
}

// Every change of the points has to go through here, or it would show in the copies that share the
// array.
std::vector<QPointF>& MLPath::writablePoints() {
    if (!m_points)
        m_points = std::make_shared<std::vector<QPointF>>();
    else if (m_sharesPoints) {
        m_points = std::make_shared<std::vector<QPointF>>(*m_points);
        m_sharesPoints = false;
    }
    return *m_points;
}

void MLPath::reserve(std::size_t points) {
    std::vector<QPointF>& pts = writablePoints();
    // The argument counts additional points: with 10 present, reserve(5) asks for room for 15.
    pts.reserve(pts.size() + points);
}

void MLPath::moveTo(double x, double y) {
    std::vector<QPointF>& pts = writablePoints();
    m_pieceStarts.push_back(pts.size());
    pts.emplace_back(x, y);
}

void MLPath::firstLineTo(double x, double y) {
    std::vector<QPointF>& pts = writablePoints();
    // A line with no piece before it opens one, so that pieceSize covers its points; the flag
    // makes the text begin with L instead of M.
    if (m_pieceStarts.empty()) {
        m_pieceStarts.push_back(pts.size());
        m_startsWithLine = pts.empty();
    }
    pts.emplace_back(x, y);
}

QByteArray MLPath::text() const {
    writePendingText();
    return m_text;
}

void MLPath::writePendingText() const {
    const std::vector<QPointF>& pts = points();
    const std::size_t from = m_textPoints;
    if (from >= pts.size())
        return;
    // writeShortest may touch up to kShortestRoom bytes from where a number starts.
    const std::size_t used = std::size_t(m_text.size());
    // Sized for the worst case, 4 + 2 * 24 = 52 bytes a point, so the loop needs no bounds checks.
    // The pointers are taken afterwards because resizing can move the buffer.
    m_text.resize(qsizetype(used + (pts.size() - from) * kLongestCommand + NumberFormatUtils::kShortestRoom));
    char* const start = m_text.data();
    char* p = start + used;
    // Piece starts are in ascending order, so a binary search finds the first piece not yet
    // written.
    auto nextPiece = std::lower_bound(m_pieceStarts.begin(), m_pieceStarts.end(), from);
    for (std::size_t i = from; i < pts.size(); ++i) {
        char command = 'L';
        if (nextPiece != m_pieceStarts.end() && *nextPiece == i) {
            command = (i == 0 && m_startsWithLine) ? 'L' : 'M';
            ++nextPiece;
        }
        *p++ = command;
        *p++ = ' ';
        p = NumberFormatUtils::writeShortest(p, pts[i].x());
        *p++ = ' ';
        p = NumberFormatUtils::writeShortest(p, pts[i].y());
        *p++ = ' ';
    }
    // Cuts the text to what was really written, then gives back the spare room.
    m_text.resize(p - start);
    m_text.squeeze();
    m_textPoints = pts.size();
}

// With starts 0 and 4 and 10 points, piece 1 has 10 - 4 = 6. The index is not checked and must be
// below the number of pieces.
std::size_t MLPath::pieceSize(std::size_t piece) const {
    const std::size_t end = piece + 1 < m_pieceStarts.size() ? m_pieceStarts[piece + 1] : points().size();
    return end - m_pieceStarts[piece];
}

MLPath MLPath::parse(QByteArrayView text) {
    MLPath path;
    std::vector<QPointF>& pts = path.writablePoints();
    const char* p = text.data();
    const char* const end = p + text.size();
    auto skipSeparators = [&] {
        while (p < end && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    };
    auto number = [&](double& out) {
        skipSeparators();
        // std::from_chars does not accept a leading plus, so it is skipped here.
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
        // Anything that is not a number, such as another command letter, ends the parsing; the
        // points read so far are kept.
        if (!number(x) || !number(y))
            break;
        // from_chars also reads "nan" and "inf". Such a pair is dropped with the move still
        // pending, so in "M nan 0 5 5" the piece starts at (5, 5).
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        if (pendingMove) {
            path.m_pieceStarts.push_back(pts.size());
            pendingMove = false;
        } else if (path.m_pieceStarts.empty()) {
            // Text beginning with L has no move, so its first point opens the piece.
            path.m_pieceStarts.push_back(0);
        }
        pts.emplace_back(x, y);
    }
    // The text is kept as given; points added later are written after it.
    path.m_text = text.toByteArray();
    path.m_textPoints = pts.size();
    return path;
}
