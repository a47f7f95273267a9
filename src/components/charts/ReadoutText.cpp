/*
 * Draws short texts as a row of textured rectangles, one per character, cut from glyph images
 * shared by items of the same font, colour and pixel ratio. A new style goes through restyle(),
 * which picks the strip and lays the text out again; a new text goes straight to relayout(), which
 * turns characters into glyph numbers and left edges. Both ways end in update(), after which
 * updatePaintNode() builds the nodes from those numbers. Strips stay in a static table and only
 * grow at their right end, so glyph numbers and cells handed out earlier stay valid.
 */
#include "ReadoutText.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <array>
#include <cmath>

// The glyphs of one font in one colour at one pixel ratio, side by side in one image (rendered with
// QPainter, so they look as the font's text does), each with its advance. Glyphs are added as
// characters first appear; the digits, signs and point are there from the start. Used on the
// interface thread only (the scene graph reads the image while that thread waits).
class GlyphStrip {
public:
    GlyphStrip(const QFont& font, const QColor& color, qreal dpr)
        : m_font(font), m_color(color), m_dpr(dpr), m_metrics(font) {
        m_ascent = m_metrics.ascent();
        m_height = m_metrics.height();
        // A margin of a quarter of the line height, rounded up, leaves room for strokes that reach
        // past the advance: a height of 17 gives 4.25, so 5.
        m_pad = std::ceil(m_metrics.height() / 4);
        // -1 marks a character not drawn yet; 0 would not do, being the first glyph's number.
        m_ascii.fill(-1);
        const QString common = QStringLiteral("0123456789.-+ ");
        for (QChar c : common)
            addGlyph(c);
        render();
    }

    // Finds or makes the strip of a style. The table keeps each strip until the program ends, so
    // no later strip can get the address of an earlier one, which the address comparison in
    // updatePaintNode() relies on.
    static std::shared_ptr<GlyphStrip> of(const QFont& font, const QColor& color, qreal dpr) {
        static QHash<QString, std::shared_ptr<GlyphStrip>> strips;
        const QString key = font.key() + QLatin1Char('|') + QString::number(color.rgba(), 16) +
                            QLatin1Char('|') + QString::number(dpr);
        // For a new key this puts an empty pointer in the table, and the reference lets the strip
        // made below land there.
        std::shared_ptr<GlyphStrip>& strip = strips[key];
        if (!strip)
            strip = std::make_shared<GlyphStrip>(font, color, dpr);
        return strip;
    }

    // The glyph of `c`, rendered now if it is new.
    int glyph(QChar c) {
        const char16_t u = c.unicode();
        if (u < m_ascii.size() && m_ascii[u] >= 0)
            return m_ascii[u];
        if (u >= m_ascii.size()) {
            const auto found = m_others.constFind(u);
            if (found != m_others.constEnd())
                return *found;
        }
        // A new character redraws the whole strip and raises its version, so an item sharing it
        // takes a new texture at its next paint.
        const int g = addGlyph(c);
        render();
        return g;
    }

    qreal advance(int g) const { return m_glyphs[std::size_t(g)].advance; }
    // The glyph's cell in the image, in its pixels; the cell starts `pad` left of the glyph's
    // advance and above the line's top.
    QRect cell(int g) const { return m_glyphs[std::size_t(g)].cell; }
    const QImage& image() const { return m_image; }
    // Changes whenever a glyph is added (the image is then a new one).
    int version() const { return m_version; }
    qreal ascent() const { return m_ascent; }
    qreal height() const { return m_height; }
    qreal pad() const { return m_pad; }
    qreal dpr() const { return m_dpr; }

private:
    struct Glyph {
        QChar c;
        qreal advance = 0;
        QRect cell;
    };

    // Reserves a cell without drawing it; render() must follow before the image is used. With
    // height 16, pad 4, advance 8 and ratio 2 the cell is (8 + 8) * 2 = 32 pixels wide and (16 +
    // 8) * 2 = 48 high.
    int addGlyph(QChar c) {
        Glyph glyph;
        glyph.c = c;
        glyph.advance = m_metrics.horizontalAdvance(c);
        const int left = m_glyphs.empty() ? 0 : m_glyphs.back().cell.right() + 1;
        glyph.cell = QRect(left, 0, int(std::ceil((glyph.advance + 2 * m_pad) * m_dpr)),
                           int(std::ceil((m_height + 2 * m_pad) * m_dpr)));
        const int g = int(m_glyphs.size());
        m_glyphs.push_back(glyph);
        const char16_t u = c.unicode();
        if (u < m_ascii.size())
            m_ascii[u] = g;
        else
            m_others.insert(u, g);
        return g;
    }

    // Redraws all glyphs into a fresh image. The cells form one row of equal height, so the last
    // one gives the image's size; at least one glyph must have been added.
    void render() {
        const int width = m_glyphs.back().cell.right() + 1;
        const int height = m_glyphs.back().cell.height();
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter has to end, with this inner block, before its image is moved away.
            QPainter p(&image);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setFont(m_font);
            p.setPen(m_color);
            p.scale(m_dpr, m_dpr);
            for (const Glyph& g : m_glyphs)
                p.drawText(QPointF(g.cell.left() / m_dpr + m_pad, m_pad + m_ascent), QString(g.c));
        }
        m_image = std::move(image);
        ++m_version;
    }

    QFont m_font;
    QColor m_color;
    qreal m_dpr;
    QFontMetricsF m_metrics;
    qreal m_ascent = 0, m_height = 0, m_pad = 0;
    std::vector<Glyph> m_glyphs;
    std::array<int, 128> m_ascii{};
    QHash<char16_t, int> m_others;
    QImage m_image;
    int m_version = 0;
};

namespace {

// The text's glyphs: one image node each, all from the strip's texture, which this node owns.
class ReadoutNode : public QSGNode {
public:
    // The glyph nodes only borrow the texture (setOwnsTexture(false)), so it is deleted once,
    // here.
    ~ReadoutNode() override { delete texture; }
    QSGTexture* texture = nullptr;
    const void* strip = nullptr;
    int version = -1;
};

} // namespace

ReadoutText::ReadoutText(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    // Sets the first strip; relayout() uses m_strip unchecked, so this must come before any text.
    restyle();
}

ReadoutText::~ReadoutText() {
    if (m_readout)
        m_readout->removeView(this);
}

void ReadoutText::setReadout(MeasureDisplay* readout) {
    if (readout == m_readout)
        return;
    attach(readout, m_part);
}

void ReadoutText::setPart(Part part) {
    if (part == m_part)
        return;
    attach(m_readout, part);
}

// Leaves the old read-out before the members change, and joins the new one only when a part is
// chosen. The two properties can thus be set in either order.
void ReadoutText::attach(MeasureDisplay* readout, Part part) {
    if (m_readout)
        m_readout->removeView(this);
    m_readout = readout;
    m_part = part;
    if (m_readout && m_part != None)
        m_readout->addView(int(m_part), this);
    emit readoutChanged();
}

void ReadoutText::setText(const QString& text) {
    if (text == m_text)
        return;
    const bool wasEmpty = m_text.isEmpty();
    m_text = text;
    relayout();
    update();
    emit textChanged();
    if (wasEmpty != m_text.isEmpty())
        emit emptyChanged();
    if (QAccessible::isActive())
        emit accessibleTextChanged();
}

void ReadoutText::setPixelSize(int size) {
    if (size == m_pixelSize || size <= 0)
        return;
    m_pixelSize = size;
    restyle();
    emit fontChanged();
}

void ReadoutText::setBold(bool bold) {
    if (bold == m_bold)
        return;
    m_bold = bold;
    restyle();
    emit fontChanged();
}

void ReadoutText::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    // The colour is painted into the glyphs, so a new one needs another strip, not just a repaint.
    restyle();
    emit colorChanged();
}

void ReadoutText::setMinimumWidth(qreal width) {
    if (width == m_minimumWidth)
        return;
    m_minimumWidth = width;
    setImplicitWidth(std::max(m_contentWidth, m_minimumWidth));
    emit minimumWidthChanged();
}

void ReadoutText::restyle() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(m_pixelSize);
    font.setBold(m_bold);
    // Outside a window the application's ratio stands in; itemChange() runs this again when the
    // item enters one.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    m_strip = GlyphStrip::of(font, m_color, dpr);
    m_stripChanged = true;
    setImplicitHeight(m_strip->height());
    setBaselineOffset(m_strip->ascent());
    relayout();
    update();
}

// Adds up the advances: "-10.5" with advances 5, 8, 8, 4 and 8 gets the places 0, 5, 13, 21 and 25
// and a content width of 33.
void ReadoutText::relayout() {
    m_glyphs.clear();
    m_places.clear();
    qreal x = 0;
    for (QChar c : std::as_const(m_text)) {
        const int g = m_strip->glyph(c);
        m_glyphs.push_back(g);
        m_places.push_back(x);
        x += m_strip->advance(g);
    }
    if (x != m_contentWidth) {
        m_contentWidth = x;
        emit contentWidthChanged();
    }
    setImplicitWidth(std::max(m_contentWidth, m_minimumWidth));
}

void ReadoutText::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // The glyphs are rendered for the window's pixel ratio.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        restyle();
}

void ReadoutText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The text is right-aligned, so a new width moves the glyphs; a new height does not.
    if (newGeometry.width() != oldGeometry.width())
        update();
}

QSGNode* ReadoutText::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    QQuickWindow* win = window();
    if (!win || m_glyphs.empty()) {
        // Returning null does not free the old node, so it is deleted here.
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<ReadoutNode*>(oldNode);
    if (!node)
        node = new ReadoutNode;
    // Another item may have added glyphs to the shared strip since the last paint, so the version
    // is compared as well as the address.
    if (node->strip != m_strip.get() || node->version != m_strip->version()) {
        delete node->texture;
        node->texture = win->createTextureFromImage(m_strip->image());
        node->texture->setFiltering(QSGTexture::Nearest);
        node->strip = m_strip.get();
        node->version = m_strip->version();
        // Nodes kept from the last paint still point at the deleted texture and must be switched
        // before anything is drawn.
        for (QSGNode* child = node->firstChild(); child; child = child->nextSibling())
            static_cast<QSGImageNode*>(child)->setTexture(node->texture);
    }
    // As many glyph nodes as characters.
    int have = node->childCount();
    const int need = int(m_glyphs.size());
    for (; have < need; ++have) {
        QSGImageNode* glyph = win->createImageNode();
        glyph->setTexture(node->texture);
        glyph->setOwnsTexture(false);
        glyph->setFiltering(QSGTexture::Nearest);
        node->appendChildNode(glyph);
    }
    while (have > need) {
        QSGNode* last = node->lastChild();
        node->removeChildNode(last);
        delete last;
        --have;
    }
    // Right-aligned; each glyph on whole device pixels, as the strip's cells are.
    const qreal dpr = m_strip->dpr(), pad = m_strip->pad();
    // Negative when the text is wider than the item, which then runs out at the left.
    const qreal start = width() - m_contentWidth;
    QSGNode* child = node->firstChild();
    for (std::size_t i = 0; i < m_glyphs.size(); ++i, child = child->nextSibling()) {
        const QRect cell = m_strip->cell(m_glyphs[i]);
        // With start 27.3, place 5, pad 4 and ratio 2, 28.3 * 2 = 56.6 rounds to 57, so x is 28.5.
        // Off the pixel grid, nearest filtering would drop or double columns of the glyph.
        const qreal x = std::round((start + m_places[i] - pad) * dpr) / dpr;
        auto* glyph = static_cast<QSGImageNode*>(child);
        glyph->setRect(QRectF(x, -pad, cell.width() / dpr, cell.height() / dpr));
        glyph->setSourceRect(QRectF(cell));
    }
    return node;
}
