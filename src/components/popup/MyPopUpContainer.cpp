#include "components/popup/MyPopUpContainer.h"

#include "utils/ResourceUtils.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <cmath>

QList<MyPopUpContainer*> MyPopUpContainer::s_open;

MyPopUpContainer::MyPopUpContainer(QQuickItem* parent) : QQuickItem(parent) {}

MyPopUpContainer::~MyPopUpContainer() {
    // Still listed here means it dies while open, for example along with its owner; the pop-up
    // beneath may now be the active one.
    if (s_open.removeAll(this) > 0)
        announceActive();
}

MyPopUpContainer* MyPopUpContainer::createFor(QQuickItem* owner) {
    QQmlEngine* engine = owner ? qmlEngine(owner) : nullptr;
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(LOOK_URL));
    QObject* made = component.create(qmlContext(owner));
    auto* popup = qobject_cast<MyPopUpContainer*>(made);
    if (!popup) {
        qWarning().noquote() << "MyPopUpContainer:" << component.errorString();
        delete made;
        return nullptr;
    }
    // Keeps the QML garbage collector from deleting it; its life ends with its parent, the owner,
    // or through deleteLater.
    QQmlEngine::setObjectOwnership(popup, QQmlEngine::CppOwnership);
    popup->setParent(owner);
    return popup;
}

void MyPopUpContainer::setTitleText(const QString& v) {
    if (m_titleText == v)
        return;
    m_titleText = v;
    emit titleTextChanged();
}

void MyPopUpContainer::setContainText(const QString& v) {
    if (m_containText == v)
        return;
    m_containText = v;
    emit containTextChanged();
}

void MyPopUpContainer::setBtnLabel(const QString& v) {
    if (m_btnLabel == v)
        return;
    m_btnLabel = v;
    emit btnLabelChanged();
}

bool MyPopUpContainer::active() const {
    return m_isOpen && !s_open.isEmpty() && s_open.last() == this;
}

QList<MyPopUpContainer*> MyPopUpContainer::openPopUps() {
    return s_open;
}

void MyPopUpContainer::announceActive() {
    for (MyPopUpContainer* p : std::as_const(s_open))
        emit p->activeChanged();
}

void MyPopUpContainer::announce(QQuickItem* alertItem) {
    if (!alertItem || !QAccessible::isActive())
        return;
    QAccessibleEvent event(alertItem, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void MyPopUpContainer::show(QQuickItem* owner, const QString& message, const QString& title,
                            const QString& btnLabel) {
    setContainText(message);
    setTitleText(title);
    setBtnLabel(btnLabel);
    if (m_owner != owner) {
        for (const auto& c : std::as_const(m_ownerConnections))
            disconnect(c);
        m_ownerConnections.clear();
        m_owner = owner;
        if (owner) {
            // Stays centred when the owner is resized or turned.
            m_ownerConnections = {
                connect(owner, &QQuickItem::widthChanged, this, &MyPopUpContainer::centreOnOwner),
                connect(owner, &QQuickItem::heightChanged, this, &MyPopUpContainer::centreOnOwner),
            };
        }
        emit ownerChanged();
    }
    centreOnOwner();
    // A null owner closes the pop-up, or leaves it closed, instead of opening it.
    setOpen(owner != nullptr);
}

bool MyPopUpContainer::showAlert(QQuickItem* owner, const QString& message, const QString& title) {
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Error") : title;
    if (message.isEmpty()) {
        deleteLater();
        return false;
    }
    show(owner, ResourceUtils::messageOrKey(MESSAGE_BUNDLE, message), shownTitle, QStringLiteral("OK"));
    return true;
}

void MyPopUpContainer::onClose() {
    setOpen(false);
    // Deferred, because the button's handler that called this may still be running inside the
    // pop-up.
    deleteLater();
}

void MyPopUpContainer::setOpen(bool open) {
    if (m_isOpen == open)
        return;
    m_isOpen = open;
    // The list is brought up to date before any signal goes out, so active() already answers
    // correctly in the handlers.
    s_open.removeAll(this);
    if (open)
        s_open.append(this);
    emit isOpenChanged();
    announceActive();
    // A closed pop-up has left the list and announceActive passes it by, so it reports its own
    // change.
    if (!open)
        emit activeChanged();
}

void MyPopUpContainer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Centring only moves the item and leads back here; acting on size changes alone stops that
    // loop.
    if (newGeometry.size() != oldGeometry.size())
        centreOnOwner();
}

void MyPopUpContainer::centreOnOwner() {
    if (!m_owner)
        return;
    // An owner 800 wide and a pop-up 300 wide give x = 250; a pop-up wider than its owner gets a
    // negative x.
    setPosition(QPointF((m_owner->width() - width()) / 2, (m_owner->height() - height()) / 2));
}
