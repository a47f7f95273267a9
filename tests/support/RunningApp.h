#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <memory>

class Ambrelix;
class HomeViewHelper;
class ModemItemInput;
class QObject;
class QQuickItem;
class QQuickWindow;
class QTemporaryDir;
class ServerSettingCompV;

namespace simtest {
class SimServer;
}

namespace testsupport {

// The whole application in a window of its own, driven the way a user goes: the sign-in form, the
// line inputs and their address pop-ups, the phone's two pages. A check that fails inside one of the
// steps fails the calling test; the step then returns early, as a test's own helper would.
class RunningApp {
public:
    RunningApp();
    ~RunningApp();
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    // What every test starts from: nothing left listening on the bus, no request in flight, an empty
    // settings file in `dir`, signed out.
    static void resetState(const QTemporaryDir& dir);

    // Starts the application and waits for the sign-in form; a valid size is set before the first
    // frame, as a window manager would.
    void start(QSize size = {});
    // Ends it, with everything it left for deletion.
    void stop();
    bool isRunning() const { return m_app != nullptr; }
    Ambrelix& app() const { return *m_app; }
    QQuickWindow* window() const { return m_window; }

    // The phone shows the settings and the chart on two pages; the tablet shows both at once.
    void setPhone(bool phone) { m_phone = phone; }
    bool isPhone() const { return m_phone; }

    QQuickItem* stack() const;
    QQuickItem* stackTop() const;
    // The home screen on top of the stack, if that is what is shown.
    HomeViewHelper* home() const;
    // The sign-in form on top of the stack, if that is what is shown.
    ServerSettingCompV* form() const;
    static QQuickItem* part(QObject* owner, const char* name);

    // Items by object name, depth first through the visual children; from the window's content item
    // they include the pop-ups, which live in its overlay.
    static QQuickItem* findItem(QQuickItem* from, const QString& name);
    static QList<QQuickItem*> itemsNamed(QQuickItem* from, const QString& name);
    QQuickItem* item(const QString& name) const;
    // The visible item of that name in the window, else the first of that name.
    QQuickItem* shownItem(const QString& name) const;
    // A visible button (a control, not a look) by its text, e.g. a dialog's standard buttons.
    static QQuickItem* buttonWithText(QQuickItem* from, const QString& text);
    // A marker button of a chart ("A", "B"; "Fit" is one too).
    static QQuickItem* markerButton(QObject* chart, const QString& letter);
    // Scrolls the flickable that holds the item (the settings column) so the item's middle stands
    // in its visible part, as a finger would; false when no flickable holds it or it cannot.
    static bool scrollIntoView(QQuickItem* item);

    // The action bar's menu: its drop-down, an entry (under the drop-down, else anywhere in the
    // window), whether the entries shown stand one below the other (the column places them once the
    // screen's entries are known), and opened by its button until it is laid out.
    QObject* dropDown() const;
    QQuickItem* menuEntry(const char* name) const;
    bool menuLaidOut() const;
    void openMenu() const;

    // A click at the item's centre, once it is visible.
    void tap(QQuickItem* item) const;
    // A click in the item's middle row at that share of its width.
    void tapAt(QQuickItem* item, double xFraction) const;
    void typeText(const QString& text) const;
    // Empties the text field that has the keyboard focus.
    void clearFocusedField() const;
    // Replaces the text of one of the sign-in form's fields by typing.
    void typeInto(const char* field, const QString& text) const;
    // Host, port, user and password of the simulator typed into the form, OK, and the home screen up
    // with its controls and no transition running.
    void signIn(const simtest::SimServer& sim) const;

    // Brings the settings page (true) or the chart page forward; nothing to do on the tablet.
    void showPage(bool settings) const;
    // Types an address into the line's pop-up and confirms it.
    void enterAddress(ModemItemInput* line, const QString& address) const;
    // Switches the line by its own switch, if it is not already as asked.
    void switchLine(ModemItemInput* line, bool on) const;

private:
    std::unique_ptr<Ambrelix> m_app;
    QQuickWindow* m_window = nullptr;
    bool m_phone = false;
};

} // namespace testsupport
