#include "SparseInk.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Each channel of `x` times a / 255, rounded as the raster engine's blending rounds it.
inline quint32 byteMul(quint32 x, quint32 a) {
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return quint32(t) | quint32(t >> 24);
}

// a / b in 16.16 fixed point.
inline int fixedDiv(int a, int b) {
    if (std::abs(a) > 0x7fff)
        return int((qint64(a) * 65536) / b);
    return (a * 65536) / b;
}

// Where segments are cut before they are stroked: a pixel beyond the surface on the left and top,
// two on the right and bottom. The pen's course (and so its ink) near an edge depends on where the
// segment is cut, so this is where the raster engine cuts it.
struct Box {
    double xmin, xmax, ymin, ymax;
};

// False when nothing of the segment is left.
bool cut(double& x1, double& y1, double& x2, double& y2, const Box& b) {
    if (x1 < b.xmin) {
        if (x2 <= b.xmin)
            return false;
        y1 += (y2 - y1) / (x2 - x1) * (b.xmin - x1);
        x1 = b.xmin;
    } else if (x1 > b.xmax) {
        if (x2 >= b.xmax)
            return false;
        y1 += (y2 - y1) / (x2 - x1) * (b.xmax - x1);
        x1 = b.xmax;
    }
    if (x2 < b.xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (b.xmin - x2);
        x2 = b.xmin;
    } else if (x2 > b.xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (b.xmax - x2);
        x2 = b.xmax;
    }
    if (y1 < b.ymin) {
        if (y2 <= b.ymin)
            return false;
        x1 += (x2 - x1) / (y2 - y1) * (b.ymin - y1);
        y1 = b.ymin;
    } else if (y1 > b.ymax) {
        if (y2 >= b.ymax)
            return false;
        x1 += (x2 - x1) / (y2 - y1) * (b.ymax - y1);
        y1 = b.ymax;
    }
    if (y2 < b.ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (b.ymin - y2);
        y2 = b.ymin;
    } else if (y2 > b.ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (b.ymax - y2);
        y2 = b.ymax;
    }
    return true;
}

// Blends a coverage (0 to 255) into the layer's alpha as the raster engine blends an opaque colour;
// `Checked`: dropping pixels outside the layer (only a layer cut by the surface's edge needs that).
// The rows each column holds are noted per segment (`reach`), not per pixel.
struct Target {
    std::uint8_t* alpha;
    int* low;
    int* high;
    int x0, y0, width, height;
    int strength;

    template <bool Checked> void blend(int x, int y, int coverage) const {
        coverage = coverage * strength >> 8;
        const unsigned c = unsigned(x - x0), r = unsigned(y - y0);
        if (coverage <= 0 || (Checked && (c >= unsigned(width) || r >= unsigned(height))))
            return;
        std::uint8_t& a = alpha[std::size_t(c) * std::size_t(height) + r];
        const int t = int(a) * (255 - coverage);
        a = std::uint8_t(coverage + ((t + (t >> 8) + 0x80) >> 8));
    }
    // The two pixels beside a course at `at` (16.16 fixed point) across the other axis, the nearer
    // taking the more, scaled by `part` 64ths.
    template <bool Checked> void steepPair(int at, int y, int part) const {
        const int a = (at >> 8) & 0xff;
        blend<Checked>(at >> 16, y, (255 - a) * part >> 6);
        blend<Checked>((at >> 16) + 1, y, a * part >> 6);
    }
    template <bool Checked> void flatPair(int x, int at, int part) const {
        const int a = (at >> 8) & 0xff;
        blend<Checked>(x, at >> 16, (255 - a) * part >> 6);
        blend<Checked>(x, (at >> 16) + 1, a * part >> 6);
    }
    // Columns xa to xb hold rows ya to yb (device pixels, either order), each range and the pixel
    // after it: a course's pair of pixels.
    void reach(int xa, int xb, int ya, int yb) const {
        const int c0 = std::max(0, std::min(xa, xb) - x0),
                  c1 = std::min(width - 1, std::max(xa, xb) + 1 - x0);
        const int r0 = std::max(0, std::min(ya, yb) - y0),
                  r1 = std::min(height - 1, std::max(ya, yb) + 1 - y0);
        for (int c = c0; c <= c1; ++c) {
            low[c] = std::min(low[c], r0);
            high[c] = std::max(high[c], r1);
        }
    }
};

// The colour at each alpha, premultiplied, scaled by `strength` (0 to 1).
void colourTable(quint32 colour, qreal strength, quint32 (&out)[256]) {
    for (int a = 0; a < 256; ++a)
        out[a] = byteMul(colour | 0xff000000u, quint32(std::lround(a * std::clamp<qreal>(strength, 0, 1))));
}

// One segment in device pixels, in 26.6 fixed point: along its longer axis a pixel at a time, the
// first and last pixel by the part of it the segment spans.
template <bool Checked>
void strokeSegment(double rx1, double ry1, double rx2, double ry2, const Box& box, const Target& layer) {
    if (!cut(rx1, ry1, rx2, ry2, box))
        return;
    int x1 = int(rx1 * 64.), y1 = int(ry1 * 64.), x2 = int(rx2 * 64.), y2 = int(ry2 * 64.);
    const int dx = x2 - x1, dy = y2 - y1;
    if (std::abs(dx) < std::abs(dy)) {
        const int xinc = fixedDiv(dx, dy);
        if (y1 > y2) {
            std::swap(y1, y2);
            std::swap(x1, x2);
        }
        int x = (x1 - 32) * 1024;
        x -= (((y1 & 63) - 32) * xinc) >> 6;
        int y = y1 >> 6;
        const int ys = y2 >> 6;
        const bool one = y == ys;
        const int alphaStart = one ? y2 - y1 : 64 - (y1 & 63);
        const int alphaEnd = one ? 0 : y2 & 63;
        layer.reach(x >> 16, (x + (ys - y) * xinc) >> 16, y, ys);
        layer.steepPair<Checked>(x, y, alphaStart);
        x += xinc;
        for (++y; y < ys; ++y, x += xinc)
            layer.steepPair<Checked>(x, y, 64);
        if (alphaEnd)
            layer.steepPair<Checked>(x, y, alphaEnd);
    } else {
        if (dx == 0)
            return;
        const int yinc = fixedDiv(dy, dx);
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int y = (y1 - 32) * 1024;
        y -= (((x1 & 63) - 32) * yinc) >> 6;
        int x = x1 >> 6;
        const int xs = x2 >> 6;
        const bool one = x == xs;
        const int alphaStart = one ? x2 - x1 : 64 - (x1 & 63);
        const int alphaEnd = one ? 0 : x2 & 63;
        layer.reach(x, xs, y >> 16, (y + (xs - x) * yinc) >> 16);
        layer.flatPair<Checked>(x, y, alphaStart);
        y += yinc;
        for (++x; x < xs; ++x, y += yinc)
            layer.flatPair<Checked>(x, y, 64);
        if (alphaEnd)
            layer.flatPair<Checked>(x, y, alphaEnd);
    }
}

} // namespace

void SparseInk::clear() {
    m_points.clear();
    m_pieces.clear();
    m_bounds = QRectF();
    m_inked = 0;
}

void SparseInk::addPiece(const QPointF* points, std::size_t count, const DeviceMapping& m) {
    if (count < 2)
        return;
    double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = points[i].x(), y = points[i].y();
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        m_points.emplace_back(x * m.scaleX + m.offsetX, y * m.scaleY + m.offsetY);
    }
    // Scales are positive: the extremes map to the device's.
    m_pieces.push_back({count, minX * m.scaleX + m.offsetX, maxX * m.scaleX + m.offsetX,
                        minY * m.scaleY + m.offsetY, maxY * m.scaleY + m.offsetY});
    const QRectF piece(QPointF(minX, minY), QPointF(maxX, maxY));
    m_bounds = m_bounds.isNull() ? piece : m_bounds.united(piece);
}

void SparseInk::render(QSize device, int strength) {
    m_inked = 0;
    if (device.isEmpty())
        return;
    const Box box{-1.0, double(device.width()) + 1, -1.0, double(device.height()) + 1};
    const auto pixel = [](double v) { return int(std::clamp(std::floor(v), -1e6, 1e6)); };
    const QPointF* p = m_points.data();
    for (const Piece& piece : m_pieces) {
        const QPointF* const points = p;
        p += piece.size;
        // A pixel either side of the points' extent holds all the pen can reach; the surface bounds it.
        const QRect reach(QPoint(pixel(piece.minX) - 1, pixel(piece.minY) - 1),
                          QPoint(pixel(piece.maxX) + 2, pixel(piece.maxY) + 2));
        const QRect rect = reach & QRect(QPoint(0, 0), device);
        if (rect.isEmpty())
            continue;
        if (m_layers.size() == m_inked)
            m_layers.emplace_back();
        Layer& layer = m_layers[m_inked++];
        // What the layer held is emptied where it was set, so the rest of it stays zero.
        for (std::size_t c = 0; c < layer.low.size(); ++c)
            if (layer.low[c] <= layer.high[c])
                std::memset(layer.alpha.data() + c * std::size_t(layer.rect.height()) +
                                std::size_t(layer.low[c]),
                            0, std::size_t(layer.high[c] - layer.low[c] + 1));
        layer.rect = rect;
        const std::size_t size = std::size_t(rect.width()) * std::size_t(rect.height());
        if (layer.alpha.size() < size)
            layer.alpha.resize(size);
        layer.low.assign(std::size_t(rect.width()), rect.height());
        layer.high.assign(std::size_t(rect.width()), -1);
        const Target target{
            layer.alpha.data(), layer.low.data(), layer.high.data(), rect.x(),
            rect.y(),           rect.width(),     rect.height(),     std::clamp(strength, 0, 256)};
        const auto stroke = [&](auto segment) {
            for (std::size_t i = 1; i < piece.size; ++i)
                segment(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), box, target);
        };
        if (rect == reach)
            stroke(strokeSegment<false>);
        else
            stroke(strokeSegment<true>);
    }
}

void SparseInk::draw(QPainter* painter, QRgb colour, qreal alpha, qreal dpr) const {
    if (m_inked == 0)
        return;
    painter->save();
    painter->resetTransform();
    // Where the painter draws on an image of the raster engine at the ink's own pixels (the software
    // scene graph's window), the inked pixels are blended straight onto it within the painter's clip;
    // elsewhere through an image of the layer.
    QPaintDevice* const device = painter->device();
    QImage* const image = device && device->devType() == QInternal::Image && painter->paintEngine() &&
                                  painter->paintEngine()->type() == QPaintEngine::Raster
                              ? static_cast<QImage*>(device)
                              : nullptr;
    const QTransform toDevice = painter->deviceTransform();
    const bool direct =
        image &&
        (image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32) &&
        painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
        toDevice.type() <= QTransform::TxScale && std::abs(toDevice.m11() - dpr) < 1e-9 &&
        std::abs(toDevice.m22() - dpr) < 1e-9 && toDevice.dx() == std::floor(toDevice.dx()) &&
        toDevice.dy() == std::floor(toDevice.dy());
    if (!direct) {
        painter->setOpacity(painter->opacity() * alpha);
        for (std::size_t i = 0; i < m_inked; ++i)
            drawImage(painter, m_layers[i], colour, dpr);
        painter->restore();
        return;
    }
    quint32 table[256];
    colourTable(colour, painter->opacity() * alpha, table);
    const QPoint shift(int(toDevice.dx()), int(toDevice.dy()));
    QRegion clip = QRegion(image->rect());
    if (painter->hasClipping())
        clip &= toDevice.map(painter->clipRegion());
    uchar* const bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    std::uint8_t lastAlpha = 0;
    quint32 lastUnder = 0, lastBlended = 0;
    for (std::size_t i = 0; i < m_inked; ++i) {
        const Layer& layer = m_layers[i];
        const QRect placed = layer.rect.translated(shift);
        const int h = layer.rect.height();
        for (const QRect& area : clip) {
            const QRect part = area & placed;
            if (part.isEmpty())
                continue;
            for (int x = part.left(); x <= part.right(); ++x) {
                const std::size_t c = std::size_t(x - placed.x());
                const int r0 = std::max(layer.low[c], part.top() - placed.y());
                const int r1 = std::min(layer.high[c], part.bottom() - placed.y());
                if (r0 > r1)
                    continue;
                const std::uint8_t* a = layer.alpha.data() + c * std::size_t(h);
                uchar* row = bits + qsizetype(placed.y() + r0) * stride + qsizetype(x) * 4;
                for (int r = r0; r <= r1; ++r, row += stride) {
                    if (!a[r])
                        continue;
                    auto* d = reinterpret_cast<quint32*>(row);
                    // Most pixels lie on the plain background or a grid line: the blend before
                    // serves again.
                    if (a[r] != lastAlpha || *d != lastUnder) {
                        lastAlpha = a[r];
                        lastUnder = *d;
                        const quint32 src = table[a[r]];
                        lastBlended = src + byteMul(*d, 255 - (src >> 24));
                    }
                    *d = lastBlended;
                }
            }
        }
    }
    painter->restore();
}

void SparseInk::drawImage(QPainter* painter, const Layer& layer, QRgb colour, qreal dpr) const {
    const QRect r = layer.rect;
    QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    quint32 table[256];
    colourTable(colour, 1, table);
    for (int c = 0; c < r.width(); ++c) {
        const std::uint8_t* a = layer.alpha.data() + std::size_t(c) * std::size_t(r.height());
        for (int row = layer.low[std::size_t(c)]; row <= layer.high[std::size_t(c)]; ++row)
            reinterpret_cast<quint32*>(image.scanLine(row))[c] = table[a[row]];
    }
    painter->drawImage(QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr), image);
}
