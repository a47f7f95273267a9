#pragma once

#include <QColor>
#include <QQuickItem>

// The face of a button with a settable colour. Its look (BtnBackGroundSkin.qml) draws the shapes and
// the states "up", "over", "down" and "disabled"; every shape's corners follow `cornerRadius`.
class BtnBackGroundSkin : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(BtnBackGroundSkinBase)
    // An RGB value; declared int so that QML hex literals type-check.
    Q_PROPERTY(int backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   backgroundColorChanged FINAL)
    Q_PROPERTY(QColor faceColor READ faceColor NOTIFY backgroundColorChanged FINAL)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged FINAL)
    Q_PROPERTY(QQuickItem* labelDisplay READ labelDisplay WRITE setLabelDisplay NOTIFY partsChanged FINAL)
    Q_PROPERTY(QQuickItem* iconDisplay READ iconDisplay WRITE setIconDisplay NOTIFY partsChanged FINAL)

public:
    explicit BtnBackGroundSkin(QQuickItem* parent = nullptr);

    uint backgroundColor() const { return m_backgroundColor; }
    // 0 is ignored: the face keeps the colour it had.
    void setBackgroundColor(uint rgb);
    QColor faceColor() const { return QColor::fromRgb(QRgb(m_backgroundColor)); }
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal r);
    QQuickItem* labelDisplay() const { return m_labelDisplay; }
    void setLabelDisplay(QQuickItem* item);
    QQuickItem* iconDisplay() const { return m_iconDisplay; }
    void setIconDisplay(QQuickItem* item);

signals:
    void backgroundColorChanged();
    void cornerRadiusChanged();
    void partsChanged();

private:
    uint m_backgroundColor = 0xFFFFFF;
    qreal m_cornerRadius = 2;
    QQuickItem* m_labelDisplay = nullptr;
    QQuickItem* m_iconDisplay = nullptr;
};
