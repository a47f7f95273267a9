#pragma once

#include "MeasureDisplay.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <memory>
#include <vector>

class GlyphStrip;

// One value of a read-out, right-aligned in its box: a text that changes at every touch move. It is
// drawn from the glyphs of its characters, rendered once per font and colour, so a new text costs
// a few advances added up and the glyphs' places, with no text layout (a Text item lays its text
// out again at each change, which was most of a read-out move's time). For read-out texts: numbers,
// signs and short words, one line, no shaping beyond each character's own glyph.
class ReadoutText : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    // Shows one of a read-out's texts, handed over by the read-out as it changes.
    Q_PROPERTY(MeasureDisplay* readout READ readout WRITE setReadout NOTIFY readoutChanged FINAL)
    Q_PROPERTY(Part part READ part WRITE setPart NOTIFY readoutChanged FINAL)
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize NOTIFY fontChanged FINAL)
    Q_PROPERTY(bool bold READ bold WRITE setBold NOTIFY fontChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    // The box's width while the text is narrower (the implicit width is the wider of the two).
    Q_PROPERTY(qreal minimumWidth READ minimumWidth WRITE setMinimumWidth NOTIFY minimumWidthChanged FINAL)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY contentWidthChanged FINAL)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY emptyChanged FINAL)
    // The text for screen readers; announced while one is active (so an inactive one costs nothing).
    Q_PROPERTY(QString accessibleText READ text NOTIFY accessibleTextChanged FINAL)

public:
    enum Part { None = -1, Frequency = 0, LineA = 1, LineB = 2 };
    Q_ENUM(Part)

    explicit ReadoutText(QQuickItem* parent = nullptr);
    ~ReadoutText() override;

    MeasureDisplay* readout() const { return m_readout; }
    void setReadout(MeasureDisplay* readout);
    Part part() const { return m_part; }
    void setPart(Part part);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int pixelSize() const { return m_pixelSize; }
    void setPixelSize(int size);
    bool bold() const { return m_bold; }
    void setBold(bool bold);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal minimumWidth() const { return m_minimumWidth; }
    void setMinimumWidth(qreal width);
    qreal contentWidth() const { return m_contentWidth; }
    bool isEmpty() const { return m_text.isEmpty(); }

signals:
    void textChanged();
    void readoutChanged();
    void fontChanged();
    void colorChanged();
    void minimumWidthChanged();
    void contentWidthChanged();
    void emptyChanged();
    void accessibleTextChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void restyle();
    void relayout();
    void attach(MeasureDisplay* readout, Part part);

    QPointer<MeasureDisplay> m_readout;
    Part m_part = None;
    QString m_text;
    int m_pixelSize = 14;
    bool m_bold = false;
    QColor m_color = Qt::black;
    qreal m_minimumWidth = 0;
    qreal m_contentWidth = 0;
    // The glyphs of the current font and colour, and each character's place (left edge of its
    // advance, from the text's start).
    std::shared_ptr<GlyphStrip> m_strip;
    std::vector<int> m_glyphs;
    std::vector<qreal> m_places;
    bool m_stripChanged = true;
};
