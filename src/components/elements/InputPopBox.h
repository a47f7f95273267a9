#pragma once

#include "model/SpectrumModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <functional>

// The address entry pop-up of a line input: a field with the recently used addresses below it.
// Choosing a suggestion only fills the field; Enter or OK runs the opener's handler, once.
class InputPopBox : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(InputPopBoxBase)
    Q_PROPERTY(SpectrumModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
    Q_PROPERTY(QString ip READ ip WRITE setIp NOTIFY ipChanged FINAL)
    Q_PROPERTY(int lineIdx READ lineIdx WRITE setLineIdx NOTIFY lineIdxChanged FINAL)
    // The `modemIP` of each entry of the model's recent list, newest first.
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY suggestionsChanged FINAL)
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged FINAL)
    // Where the opener wants the pop-up, in the window's coordinates.
    Q_PROPERTY(
        QPointF popupPosition READ popupPosition WRITE setPopupPosition NOTIFY popupGeometryChanged FINAL)
    Q_PROPERTY(double popupWidth READ popupWidth WRITE setPopupWidth NOTIFY popupGeometryChanged FINAL)

public:
    explicit InputPopBox(QQuickItem* parent = nullptr);

    SpectrumModel* appModel() const { return m_appModel; }
    void setAppModel(SpectrumModel* m);
    QString ip() const { return m_ip; }
    void setIp(const QString& v);
    int lineIdx() const { return m_lineIdx; }
    void setLineIdx(int v);
    QStringList suggestions() const { return m_suggestions; }
    bool opened() const { return m_opened; }
    QPointF popupPosition() const { return m_popupPosition; }
    void setPopupPosition(QPointF p);
    double popupWidth() const { return m_popupWidth; }
    void setPopupWidth(double w);

    // What OK does; set by the opener.
    void setOkHandler(std::function<void()> handler) { m_okHandler = std::move(handler); }

    Q_INVOKABLE void chooseSuggestion(int row);
    // Enter in the field or the OK button. Without a handler it only closes.
    Q_INVOKABLE void submit();
    // Closes and changes nothing.
    Q_INVOKABLE void cancel();

    void open();
    // Closes the pop-up and lets it go.
    void close();

signals:
    void appModelChanged();
    void ipChanged();
    void lineIdxChanged();
    void suggestionsChanged();
    void openedChanged();
    void popupGeometryChanged();
    void closed();

protected:
    void componentComplete() override;

private:
    void fillSuggestions();

    QPointer<SpectrumModel> m_appModel;
    QString m_ip;
    int m_lineIdx = 0;
    QStringList m_suggestions;
    bool m_opened = false;
    bool m_okRun = false;
    QPointF m_popupPosition;
    double m_popupWidth = 0;
    std::function<void()> m_okHandler;
};
