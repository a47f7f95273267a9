#pragma once

#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>

// What assistive technologies see of a password field (a text input whose echo mode hides what is
// typed). Qt Quick's own view of such a field gives it no name once a screen reader is active (its
// attached Accessible object withholds the name of every password edit, so the sign-in's field read
// as an unnamed "password text" under AT-SPI), and its text interface hands out the typed password
// in clear. A text input that declares an `accessibleLabel` property (the password field does) is
// seen through this view instead: a password text while its echo mode hides the text, named by
// `accessibleLabel`, whose text is what the field shows (the mask characters), never what was typed.
class PasswordAccessible : public QAccessibleObject, public QAccessibleTextInterface {
public:
    explicit PasswordAccessible(QQuickItem* field);

    // Makes password fields use this view from now on: call once the window's items have their
    // accessibility (it must be consulted before Qt Quick's own).
    static void install();
    // The factory's rule: a text input that declares `accessibleLabel`.
    static bool isPasswordField(const QObject* object);

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override { return int(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QQuickItem* field() const { return qobject_cast<QQuickItem*>(object()); }
    QString shownText() const;
    bool hidesText() const;
};
