/*
 * Gives Qt's accessibility layer its own interface for password inputs. The factory picks the
 * fields by type, and the interface then reads their properties by name at each query, so it holds
 * no copy that could go stale. The value, the text ranges and the character count all come from
 * shownText(), which keeps them consistent with each other. The field may be gone when a query
 * comes, so the methods that read it check for null first.
 */
#include "PasswordAccessible.h"

#include <QQuickWindow>

namespace {

// QQuickTextInput::EchoMode: Password and PasswordEchoOnEdit hide the text.
constexpr int kPassword = 2;
constexpr int kPasswordEchoOnEdit = 3;

// Returning null lets Qt ask the next factory. The cast relies on isPasswordField(), since a
// QQuickTextInput is a QQuickItem.
QAccessibleInterface* passwordFactory(const QString&, QObject* object) {
    if (!PasswordAccessible::isPasswordField(object))
        return nullptr;
    return new PasswordAccessible(static_cast<QQuickItem*>(object));
}

} // namespace

PasswordAccessible::PasswordAccessible(QQuickItem* field) : QAccessibleObject(field) {}

void PasswordAccessible::install() {
    // Factories are asked from the last installed on: again at the end, after Qt Quick's.
    QAccessible::removeFactory(passwordFactory);
    QAccessible::installFactory(passwordFactory);
}

// The class is matched by name because its header is private to Qt Quick. A type derived from it
// in QML still inherits that name, and a property it declares shows up in its meta-object.
bool PasswordAccessible::isPasswordField(const QObject* object) {
    // Decided by the field's type, which it has from the start: the first question may come while
    // the field is being made, before its echo mode is set.
    return object && object->inherits("QQuickTextInput") &&
           object->metaObject()->indexOfProperty("accessibleLabel") >= 0;
}

// Read at each call, since the echo mode can change while the field lives. Without a field the
// mode is 0, which matches neither hiding mode.
bool PasswordAccessible::hidesText() const {
    QQuickItem* item = field();
    const int echo = item ? item->property("echoMode").toInt() : 0;
    return echo == kPassword || echo == kPasswordEchoOnEdit;
}

// displayText is what the field draws; the text property would hand out what was typed.
QString PasswordAccessible::shownText() const {
    QQuickItem* item = field();
    return item ? item->property("displayText").toString() : QString();
}

QAccessibleInterface* PasswordAccessible::parent() const {
    QQuickItem* item = field();
    if (!item || !item->parentItem())
        return nullptr;
    // The window's content item is not in the tree: the window stands for it.
    if (item->window() && item->parentItem() == item->window()->contentItem())
        return QAccessible::queryAccessibleInterface(item->window());
    return QAccessible::queryAccessibleInterface(item->parentItem());
}

QString PasswordAccessible::text(QAccessible::Text t) const {
    QQuickItem* item = field();
    if (!item)
        return {};
    switch (t) {
    case QAccessible::Name:
        return item->property("accessibleLabel").toString();
    case QAccessible::Description:
        return item->property("placeholderText").toString();
    case QAccessible::Value:
        return shownText();
    default:
        return {};
    }
}

// An empty rectangle stands for a field that is not shown. The size is cut to whole units, so a
// width of 120.7 gives 120.
QRect PasswordAccessible::rect() const {
    QQuickItem* item = field();
    if (!item || !item->window() || !item->isVisible())
        return {};
    const QPointF topLeft = item->mapToGlobal(QPointF(0, 0));
    return QRect(topLeft.toPoint(), QSize(int(item->width()), int(item->height())));
}

QAccessible::State PasswordAccessible::state() const {
    QAccessible::State s;
    QQuickItem* item = field();
    if (!item)
        return s;
    // Follows the echo mode, so a field whose text is revealed is reported as an ordinary edit.
    s.passwordEdit = hidesText();
    s.editable = !item->property("readOnly").toBool();
    s.readOnly = !s.editable;
    s.focusable = true;
    s.focused = item->hasActiveFocus();
    s.disabled = !item->isEnabled();
    // An item can be visible in itself while its window is hidden, so the window is asked as well.
    s.invisible = !item->isVisible() || !item->window() || !item->window()->isVisible();
    return s;
}

// The cast is needed because the text interface is the second base class: a plain this, returned
// as void*, would point at the first.
void* PasswordAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
}

// Both offsets are set before any test, so the caller gets 0 and 0 for a missing field or an index
// other than 0.
void PasswordAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    QQuickItem* item = field();
    *startOffset = *endOffset = 0;
    if (item && selectionIndex == 0) {
        *startOffset = item->property("selectionStart").toInt();
        *endOffset = item->property("selectionEnd").toInt();
    }
}

// Derived from the offsets: 3 and 7 count as one selection, while 3 and 3 are a bare cursor and
// count as none.
int PasswordAccessible::selectionCount() const {
    int start = 0, end = 0;
    selection(0, &start, &end);
    return start != end ? 1 : 0;
}

int PasswordAccessible::cursorPosition() const {
    QQuickItem* item = field();
    return item ? item->property("cursorPosition").toInt() : 0;
}

void PasswordAccessible::setCursorPosition(int position) {
    if (QQuickItem* item = field())
        item->setProperty("cursorPosition", position);
}

// endOffset is exclusive: 2 to 5 gives three characters. An end past the text is cut off by mid(),
// while a negative start or a reversed range gives an empty string.
QString PasswordAccessible::text(int startOffset, int endOffset) const {
    const QString shown = shownText();
    if (startOffset < 0 || endOffset < startOffset)
        return {};
    return shown.mid(startOffset, endOffset - startOffset);
}

// An empty range at offset says that no stretch of text has attributes to report.
QString PasswordAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}
