#pragma once

#include "BtnBackGroundSkin.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>

// A push button whose face colour is settable. Each time it lays itself out it hands
// `backgroundColor` to its skin, and it puts the skin in the state "up", "over", "down" or "disabled".
// Label and icon are optional parts of the skin.
class BackgoundColorBtn : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(BackgoundColorBtnBase)
    // An RGB value; declared int so that QML hex literals type-check.
    Q_PROPERTY(int backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   backgroundColorChanged FINAL)
    Q_PROPERTY(BtnBackGroundSkin* skin READ skin WRITE setSkin NOTIFY skinChanged FINAL)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged FINAL)
    Q_PROPERTY(bool pressed READ pressed NOTIFY skinStateChanged FINAL)
    Q_PROPERTY(bool hovered READ hovered NOTIFY skinStateChanged FINAL)
    Q_PROPERTY(QString skinState READ skinState NOTIFY skinStateChanged FINAL)

public:
    explicit BackgoundColorBtn(QQuickItem* parent = nullptr);

    uint backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(uint rgb);
    BtnBackGroundSkin* skin() const { return m_skin; }
    void setSkin(BtnBackGroundSkin* skin);
    QString label() const { return m_label; }
    void setLabel(const QString& text);
    bool pressed() const { return m_pressed; }
    bool hovered() const { return m_hovered; }
    QString skinState() const;

signals:
    void clicked();
    void backgroundColorChanged();
    void skinChanged();
    void labelChanged();
    void skinStateChanged();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    void setPressed(bool down);
    void setHovered(bool over);
    void applyState();

    uint m_backgroundColor = 0xFFFFFF;
    QPointer<BtnBackGroundSkin> m_skin;
    QString m_label;
    bool m_pressed = false;
    bool m_hovered = false;
};
