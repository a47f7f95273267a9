#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPointF>
#include <memory>
#include <vector>

// Path data in SVG path syntax made only of move-to and line-to commands ("M 0 10 L 5 11 "), held as
// the points it names, so a drawing surface need not read its own text back. The text is written on
// first read and kept until the next point is added: a trace drawn at every refresh costs no text
// unless somebody asks for it, and the text read is always exactly what writing each command at once
// would have made.
class MLPath {
public:
    MLPath();
    // Keeps its points in `storage` (emptied here), a buffer lent by a pool: the path holds it alone
    // and lets it go when destroyed. A copy shares the points until either adds one, then takes a
    // copy of its own: a trace redrawn from unchanged positions reuses its path without copying.
    explicit MLPath(std::shared_ptr<std::vector<QPointF>> storage);
    MLPath(const MLPath& other);
    MLPath& operator=(const MLPath& other);
    // A path moved from is empty.
    MLPath(MLPath&& other) noexcept;
    MLPath& operator=(MLPath&& other) noexcept;
    ~MLPath() = default;

    // Room for `points` more points without growing.
    void reserve(std::size_t points);
    // "M x y " (a new piece) and "L x y ", each number the shortest text that reads back as it.
    void moveTo(double x, double y);
    // Inline: a trace adds 100,000 of these per drawing.
    void lineTo(double x, double y) {
        if (m_points && !m_pieceStarts.empty() && !m_sharesPoints)
            m_points->emplace_back(x, y);
        else
            firstLineTo(x, y);
    }

    // The points, for a pass that adds many to append to directly: what lineTo does once moveTo has
    // begun the piece, without its checks. Held by this path alone from here on.
    std::vector<QPointF>& piecePoints() { return writablePoints(); }

    // One pass over M/L path text; numbers separated by blanks or commas. Reading stops at the first
    // token it cannot take; points that are not finite are left out. text() gives the text as given.
    static MLPath parse(QByteArrayView text);

    // Written now for the points added since the last read, in one pass, then kept.
    QByteArray text() const;
    // Whether text() would have to write anything.
    bool isTextPending() const { return m_textPoints < points().size(); }

    bool isEmpty() const { return points().empty(); }
    // Whether both hold the very same points (one is a copy of the other, neither added to since).
    bool sharesPointsWith(const MLPath& other) const {
        return m_points && m_points == other.m_points && m_pieceStarts == other.m_pieceStarts;
    }
    const std::vector<QPointF>& points() const;
    // Index in points() where each piece begins (an "M", or a first "L" on an empty path).
    const std::vector<std::size_t>& pieceStarts() const { return m_pieceStarts; }
    std::size_t pieceSize(std::size_t piece) const;

private:
    std::vector<QPointF>& writablePoints();
    void firstLineTo(double x, double y);
    void writePendingText() const;

    std::shared_ptr<std::vector<QPointF>> m_points;
    // Set on a copy and on its source: the first to add a point takes a copy of the points. (Not the
    // use count: a pool that lent the storage holds it too.)
    mutable bool m_sharesPoints = false;
    std::vector<std::size_t> m_pieceStarts;
    // The first point was added by lineTo on an empty path, so its command is "L".
    bool m_startsWithLine = false;
    // Text of the first m_textPoints points.
    mutable QByteArray m_text;
    mutable std::size_t m_textPoints = 0;
};
