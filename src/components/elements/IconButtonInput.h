#pragma once

#include "model/SpectrumModel.h"
#include "vo/LabelValueObject.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>

// Base of every chart setting control: a row 70 high with an icon, a title and the value it edits.
// `controlId` is the id the hosting screen knows the control by; it travels with the control's bus
// events so controls of the same kind can tell each other's announcements from their own.
class IconButtonInput : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(IconButtonInputBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField NOTIFY dataFieldChanged FINAL)
    Q_PROPERTY(QString controlId READ controlId WRITE setControlId NOTIFY controlIdChanged FINAL)
    Q_PROPERTY(QString valueText READ valueText WRITE setValueText NOTIFY valueTextChanged FINAL)
    Q_PROPERTY(QString titleTxt READ titleTxt WRITE setTitleTxt NOTIFY titleTxtChanged FINAL)
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText NOTIFY labelTextChanged FINAL)
    Q_PROPERTY(QUrl icon READ icon WRITE setIcon NOTIFY iconChanged FINAL)
    // Pixels; declared int so that tooling can type font sizes worked out from it.
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged FINAL)
    Q_PROPERTY(LabelValueObject selectedItem READ selectedItem NOTIFY selectedItemChanged FINAL)
    Q_PROPERTY(bool hasSelectedItem READ hasSelectedItem NOTIFY selectedItemChanged FINAL)

public:
    static constexpr int ROW_HEIGHT = 70;

    explicit IconButtonInput(QQuickItem* parent = nullptr);

    SpectrumModel* appModel() const { return m_appModel; }
    void setAppModel(SpectrumModel* m);
    QString dataField() const { return m_dataField; }
    void setDataField(const QString& v);
    QString controlId() const { return m_controlId; }
    void setControlId(const QString& v);
    QString valueText() const { return m_valueText; }
    void setValueText(const QString& v);
    // The title set by the screen, or else the model's title of the edited field.
    QString titleTxt() const;
    void setTitleTxt(const QString& v);
    QString labelText() const { return m_labelText; }
    void setLabelText(const QString& v);
    QUrl icon() const { return m_icon; }
    void setIcon(const QUrl& v);
    uint fontSize() const { return m_fontSize; }
    void setFontSize(uint v);
    LabelValueObject selectedItem() const { return m_selectedItem; }
    bool hasSelectedItem() const { return m_hasSelectedItem; }

signals:
    void appModelChanged();
    void dataFieldChanged();
    void controlIdChanged();
    void valueTextChanged();
    void titleTxtChanged();
    void labelTextChanged();
    void iconChanged();
    void fontSizeChanged();
    void selectedItemChanged();

protected:
    void setSelectedItem(const LabelValueObject& item);

private:
    QPointer<SpectrumModel> m_appModel;
    QString m_dataField;
    QString m_controlId;
    QString m_valueText;
    QString m_titleTxt;
    QString m_labelText;
    QUrl m_icon;
    uint m_fontSize = 16;
    LabelValueObject m_selectedItem;
    bool m_hasSelectedItem = false;
};
