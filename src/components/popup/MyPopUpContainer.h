#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>

// The alert pop-up: a title window with a text and one button, opened modally over an owner and kept
// centred on it. Every alert gets its own pop-up; the one opened last lies on top and is the active
// one. A pop-up is dropped once it is closed, or when it is never opened. It takes the keyboard focus
// away from whatever was behind it and holds no text input, so it never calls up the on-screen
// keyboard.
class MyPopUpContainer : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(MyPopUpContainerBase)
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText NOTIFY titleTextChanged FINAL)
    Q_PROPERTY(QString containText READ containText WRITE setContainText NOTIFY containTextChanged FINAL)
    Q_PROPERTY(QString btnLabel READ btnLabel WRITE setBtnLabel NOTIFY btnLabelChanged FINAL)
    Q_PROPERTY(QQuickItem* owner READ owner NOTIFY ownerChanged FINAL)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged FINAL)
    // The open pop-up on top of all others.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged FINAL)

public:
    static inline const QString LOOK_URL =
        QStringLiteral("qrc:/Ambrelix/components/popup/MyPopUpContainer.qml");
    static inline const QString MESSAGE_BUNDLE = QStringLiteral("SystemMessages");

    explicit MyPopUpContainer(QQuickItem* parent = nullptr);
    ~MyPopUpContainer() override;

    // A new pop-up with its look, owned by `owner` (it goes when the owner goes); null when the owner
    // lives outside a QML engine.
    static MyPopUpContainer* createFor(QQuickItem* owner);

    QString titleText() const { return m_titleText; }
    void setTitleText(const QString& v);
    QString containText() const { return m_containText; }
    void setContainText(const QString& v);
    QString btnLabel() const { return m_btnLabel; }
    void setBtnLabel(const QString& v);
    QQuickItem* owner() const { return m_owner; }
    bool isOpen() const { return m_isOpen; }
    bool active() const;

    // Puts the texts in and opens the pop-up modally, centred on `owner`.
    Q_INVOKABLE void show(QQuickItem* owner, const QString& message = QStringLiteral("no Message"),
                          const QString& title = QStringLiteral("popup"),
                          const QString& btnLabel = QStringLiteral("OK"));
    // Shows an alert: an empty title reads "Error"; an empty message shows nothing (and drops this
    // pop-up); a message that is a key of the message bundle shows the bundle's text. True when shown.
    Q_INVOKABLE bool showAlert(QQuickItem* owner, const QString& message, const QString& title);
    // Closes the pop-up (its button). It is dropped afterwards.
    Q_INVOKABLE void onClose();
    // Tells assistive technology that an alert has appeared: `alertItem` is the window it reads.
    Q_INVOKABLE void announce(QQuickItem* alertItem);

    // The pop-ups open now, the lowest first.
    static QList<MyPopUpContainer*> openPopUps();

signals:
    void titleTextChanged();
    void containTextChanged();
    void btnLabelChanged();
    void ownerChanged();
    void isOpenChanged();
    void activeChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void centreOnOwner();
    void setOpen(bool open);
    static void announceActive();

    QString m_titleText = QStringLiteral("Popup");
    QString m_containText = QString("");
    QString m_btnLabel = QStringLiteral("OK");
    QPointer<QQuickItem> m_owner;
    bool m_isOpen = false;
    QList<QMetaObject::Connection> m_ownerConnections;

    static QList<MyPopUpContainer*> s_open;
};
