#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPointF>
#include <vector>

// Path data in SVG path syntax made only of move-to and line-to commands ("M 0 10 L 5 11 "), kept
// together with the points it names, so a drawing surface need not read its own text back.
class MLPath {
public:
    MLPath() = default;

    // Room for `points` more points without growing.
    void reserve(std::size_t points);
    // "M x y " (a new piece) and "L x y ", each number the shortest text that reads back as it.
    void moveTo(double x, double y);
    void lineTo(double x, double y);

    // One pass over M/L path text; numbers separated by blanks or commas. Reading stops at the first
    // token it cannot take; points that are not finite are left out.
    static MLPath parse(QByteArrayView text);

    QByteArray text() const;
    bool isEmpty() const { return m_points.empty(); }
    const std::vector<QPointF>& points() const { return m_points; }
    // Index in points() where each piece (each "M") begins.
    const std::vector<std::size_t>& pieceStarts() const { return m_pieceStarts; }
    std::size_t pieceSize(std::size_t piece) const;

private:
    void append(char command, double x, double y);
    char* room(std::size_t bytes);

    QByteArray m_text;
    std::size_t m_used = 0;
    std::vector<QPointF> m_points;
    std::vector<std::size_t> m_pieceStarts;
};
