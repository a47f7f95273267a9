#include "WaterfallStrip.h"

#include "utils/NumberFormatUtils.h"

#include <QDateTime>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <cstring>

namespace {

// The strip's scene: the ring's two pieces and the colour bar, over one texture each.
//
// The rows' texture shares its image with the node (no copy is made for it), and an image a texture
// shares cannot be written without being copied whole. So the node keeps two images of the ring and
// alternates: each sweep the one no texture holds is brought up to date (the rows changed since it
// was last, one or two after a sweep) and a texture made of it replaces the other's. Nothing of the
// ring's size is allocated or freed per sweep: that would cost more than the row itself, in part
// later, as fresh pages for the next large allocation after the heap gives the freed block back.
class WaterfallNode : public QSGNode {
public:
    QSGImageNode* upper = nullptr;
    QSGImageNode* lower = nullptr;
    QSGImageNode* bar = nullptr;
    QSGTexture* rows = nullptr;
    QSGTexture* colours = nullptr;
    QImage buffers[2];
    quint64 copied[2] = {0, 0}; // the ring's version each buffer shows
    int shown = 1;              // the buffer the texture holds
    ~WaterfallNode() override {
        delete rows;
        delete colours;
    }

    // The buffer no texture holds, made the ring's image as it is now.
    QImage& takeRing(const WaterfallRows& ring) {
        const int next = shown ^ 1;
        QImage& buffer = buffers[next];
        const QImage& image = ring.image();
        if (buffer.size() != image.size() || buffer.format() != image.format()) {
            buffer = QImage(image.size(), image.format());
            copied[next] = 0;
        }
        const auto bytes = std::size_t(image.bytesPerLine());
        for (int slot = 0; slot < image.height(); ++slot) {
            if (ring.changedSince(slot, copied[next]))
                std::memcpy(buffer.scanLine(slot), image.constScanLine(slot), bytes);
        }
        copied[next] = ring.version();
        shown = next;
        return buffer;
    }
};

QImage colourBarImage() {
    QImage bar(1, 256, QImage::Format_RGB32);
    const auto& palette = WaterfallRows::palette();
    for (int i = 0; i < 256; ++i)
        bar.setPixel(0, 255 - i, palette[std::size_t(i)]);
    return bar;
}

} // namespace

WaterfallStrip::WaterfallStrip(QQuickItem* parent)
    : QQuickItem(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    setFlag(ItemHasContents, true);
}

void WaterfallStrip::setAppModel(SpectrumModel* model) {
    if (m_appModel == model)
        return;
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_appModel = model;
    if (model) {
        m_connections << connect(model, &RFModelCommon::lineDPListChanged, this, [this](int line) {
            if (m_appModel && line == m_appModel->waterfallLine())
                takeSweep();
        });
        for (auto signal : {&RFModelCommon::vUnitChanged, &RFModelCommon::vCenterChanged,
                            &RFModelCommon::hUnitChanged, &RFModelCommon::centerFrequencyChanged})
            m_connections << connect(model, signal, this, &WaterfallStrip::followScale);
        // Another line's history is not this one's.
        m_connections << connect(model, &RFModelCommon::waterfallLineChanged, this, [this] {
            m_rows.clear();
            m_imageChanged = true;
            emit rowsChanged();
            update();
        });
    }
    followScale();
    emit appModelChanged();
}

void WaterfallStrip::setActive(bool on) {
    if (m_active == on)
        return;
    m_active = on;
    emit activeChanged();
}

void WaterfallStrip::followScale() {
    if (!m_appModel)
        return;
    const double h = 5 * m_appModel->hUnit(), v = 5 * m_appModel->vUnit();
    const int before = m_rows.rowCount();
    m_rows.setRange(m_appModel->centerFrequency() - h, m_appModel->centerFrequency() + h);
    m_rows.setScale(m_appModel->vCenter() - v, m_appModel->vCenter() + v);
    m_imageChanged = true;
    if (before != m_rows.rowCount())
        emit rowsChanged();
    update();
}

void WaterfallStrip::takeSweep() {
    if (!m_active || !m_appModel)
        return;
    const SharedPointList points = m_appModel->lineDP(m_appModel->waterfallLine());
    if (!points || points->empty())
        return;
    m_rows.addSweep(*points, m_clock());
    m_imageChanged = true;
    emit rowsChanged();
    update();
}

void WaterfallStrip::showReadingAt(double x, double y) {
    const double rowsHeight = height();
    const double plotWidth = width() - colourBarWidth() - 2;
    if (!(rowsHeight > 0) || !(plotWidth > 0))
        return;
    const int age = int(y / rowsHeight * m_rows.capacity());
    const auto s = m_rows.sampleAt(age, x / plotWidth);
    QString text;
    if (s.valid) {
        text = QDateTime::fromMSecsSinceEpoch(s.timeMs).toString(QStringLiteral("HH:mm:ss")) +
               QStringLiteral("  ") + NumberFormatUtils::twoDecimals(s.frequency) + QStringLiteral(" MHz  ") +
               NumberFormatUtils::twoDecimals(s.amplitude);
    }
    if (text == m_reading)
        return;
    m_reading = text;
    emit readingChanged();
}

QSGNode* WaterfallStrip::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<WaterfallNode*>(old);
    const double barWidth = colourBarWidth();
    const double w = width() - barWidth - 2;
    if (!window() || w <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new WaterfallNode;
        node->upper = window()->createImageNode();
        node->lower = window()->createImageNode();
        node->bar = window()->createImageNode();
        node->colours = window()->createTextureFromImage(colourBarImage());
        node->bar->setTexture(node->colours);
        for (QSGImageNode* n : {node->upper, node->lower, node->bar}) {
            n->setFiltering(QSGTexture::Linear);
            node->appendChildNode(n);
        }
        m_imageChanged = true;
    }
    if (m_imageChanged && (!node->rows || node->copied[node->shown] != m_rows.version())) {
        // The whole ring is handed over once per sweep (300 rows: a partial upload is not worth it).
        // The image nodes let go of the old texture before it goes: the renderer compares their
        // materials with it when they change. Deleting it lets go of the other buffer.
        QSGTexture* previous = node->rows;
        node->rows = window()->createTextureFromImage(node->takeRing(m_rows));
        node->upper->setTexture(node->rows);
        node->lower->setTexture(node->rows);
        delete previous;
    }
    m_imageChanged = false;
    // Newest on top: slots [newest, capacity) first, then [0, newest).
    const int cap = m_rows.capacity(), newest = m_rows.newestSlot(), cols = m_rows.columns();
    const double rowHeight = height() / cap;
    const int upperRows = cap - newest;
    node->upper->setSourceRect(QRectF(0, newest, cols, upperRows));
    node->upper->setRect(QRectF(0, 0, w, upperRows * rowHeight));
    node->lower->setSourceRect(QRectF(0, 0, cols, newest));
    node->lower->setRect(QRectF(0, upperRows * rowHeight, w, newest * rowHeight));
    node->bar->setSourceRect(QRectF(0, 0, 1, 256));
    node->bar->setRect(QRectF(width() - barWidth, 0, barWidth, height()));
    return node;
}
