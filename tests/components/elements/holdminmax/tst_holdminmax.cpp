/*
 * Shows HoldMinMaxComp in a real window and checks that three things agree: the display mode in
 * the shared SpectrumModel, the event announced for a pick, and the button drawn as selected. Each
 * test builds a fresh scene, after putting the model back to live, because the model outlives the
 * scene. Buttons are found by object name and tapped through the window, and their look is read
 * from the item set as their background. Warnings logged meanwhile are gathered by a message
 * handler and fail the test in cleanup.
 */
#include "components/elements/HoldMinMaxComp.h"
#include "model/SpectrumModel.h"

#include <QAccessible>
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << msg;
    g_previous(type, ctx, msg);
}

// Each name is a mode plus "Choice", which picks relies on to get from "max" to "maxChoice".
// sizeAndNames pairs them by index with the spoken names, so the order matters.
const char* const kChoices[] = {"liveChoice", "maxChoice", "minChoice"};
} // namespace

class TstHoldMinMax : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_root;

    HoldMinMaxComp* comp() const { return m_root->findChild<HoldMinMaxComp*>("modes"); }
    QQuickItem* choice(const char* name) const { return m_root->findChild<QQuickItem*>(name); }
    static QString skinState(QQuickItem* button) {
        return button->property("background").value<QQuickItem*>()->state();
    }
    // Which choices are drawn as selected, by their skins.
    QStringList drawnSelected() const {
        QStringList out;
        // Only the end of the state is compared, so a skin may put other state in front.
        // Collecting all matches exposes two buttons drawn as selected together.
        for (const char* name : kChoices)
            if (skinState(choice(name)).endsWith("AndSelected"))
                out << name;
        return out;
    }

    void tap(QQuickItem* item) {
        // The click needs window coordinates: a 100 by 48 button at (10, 20) is clicked at (60,
        // 44).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

private slots:
    void initTestCase() {
        g_previous = qInstallMessageHandler(collect);
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void init() {
        // Set before the scene is created, so the component starts from live whatever the last
        // test picked.
        SpectrumModel::getInstance()->setDisplayMode("live");
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Ambrelix\nItem { width: 420; height: 200\n"
                          "HoldMinMaxComp { objectName: \"modes\" } }",
                          QUrl("qrc:/tst_holdminmax/Scene.qml"));
        m_root.reset(component.create());
        QVERIFY2(m_root, qPrintable(component.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 200);
        // This makes the scene visible in the window but passes on no ownership; m_root still
        // deletes it.
        qobject_cast<QQuickItem*>(m_root.get())->setParentItem(m_window->contentItem());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_root.reset();
        m_window.reset();
        // The list is emptied before the check, which returns on failure, so one test's warnings
        // cannot fail the next. Deleting the scene first includes warnings raised by its
        // destruction.
        const QStringList warnings = std::exchange(g_warnings, {});
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void sizeAndNames() {
        // The scene gives the component no size: 70 has to come from the component, and 420 equals
        // the root's width.
        QCOMPARE(comp()->height(), 70.0);
        QCOMPARE(comp()->width(), 420.0);
        const QStringList names = {"Live", "Max hold", "Min hold"};
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(choice(kChoices[i]));
            QVERIFY(a11y);
            QCOMPARE(a11y->text(QAccessible::Name), names[i]);
            QCOMPARE(a11y->role(), QAccessible::RadioButton);
            QVERIFY(choice(kChoices[i])->height() >= 48);
        }
        QCOMPARE(drawnSelected(), QStringList{"liveChoice"});
    }

    // A sequence of picks: the model's mode, the announcement after the write, and the drawn selection.
    void picks_data() {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<QString>("finalMode");
        QTest::newRow("max") << QStringList{"maxChoice"} << QStringList{"max@max"} << "max";
        QTest::newRow("max then live")
            << QStringList{"maxChoice", "liveChoice"} << QStringList{"max@max", "live@live"} << "live";
        // Tapping the selected choice again is announced again and leaves it selected.
        QTest::newRow("min, min again")
            << QStringList{"minChoice", "minChoice"} << QStringList{"min@min", "min@min"} << "min";
    }
    void picks() {
        QFETCH(QStringList, taps);
        QFETCH(QStringList, announced);
        QFETCH(QString, finalMode);
        QStringList heard;
        connect(comp(), &HoldMinMaxComp::displayModeChangedEvent, this,
                [&](const std::shared_ptr<const DisplayModeChangedEvent>& event) {
                    QCOMPARE(event->type(), QString("DisplayModeChanged"));
                    QVERIFY(event->bubbles());
                    // Joins the event's mode with the model's mode at that moment. "max@max" shows
                    // the model was written first; "max@live" would mean the event came too early.
                    heard << event->newMode + "@" + SpectrumModel::getInstance()->displayMode();
                });
        for (const QString& name : taps)
            tap(choice(name.toLatin1().constData()));
        QCOMPARE(heard, announced);
        QCOMPARE(SpectrumModel::getInstance()->displayMode(), finalMode);
        QCOMPARE(drawnSelected(), QStringList{finalMode + "Choice"});
        QVERIFY(choice((finalMode + "Choice").toLatin1().constData())->property("checked").toBool());
    }

    void showsTheModelsMode() {
        SpectrumModel::getInstance()->setDisplayMode("min");
        QCOMPARE(drawnSelected(), QStringList{"minChoice"});
        // The spy starts after the change to min, so it watches the change back to live, which
        // must redraw without an announcement.
        QSignalSpy announced(comp(), &HoldMinMaxComp::displayModeChangedEvent);
        SpectrumModel::getInstance()->setDisplayMode("live");
        QCOMPARE(drawnSelected(), QStringList{"liveChoice"});
        QCOMPARE(announced.count(), 0);
    }

    void unknownModesAreRefused() {
        QSignalSpy announced(comp(), &HoldMinMaxComp::displayModeChangedEvent);
        // Called directly, since no button offers these values. "MAX" shows that the match is
        // case-sensitive.
        comp()->choose("MAX");
        comp()->choose("");
        QCOMPARE(SpectrumModel::getInstance()->displayMode(), QString("live"));
        QCOMPARE(announced.count(), 0);
    }

    void selectedLooksOrange() {
        tap(choice("maxChoice"));
        auto* skin = choice("maxChoice")->property("background").value<QQuickItem*>();
        auto* outline = skin->property("outline").value<QQuickItem*>();
        auto* label = skin->property("labelDisplay").value<QQuickItem*>();
        QVERIFY(skinState(choice("maxChoice")).endsWith("AndSelected"));
        // QQmlProperty follows the dotted path into the border group, which QObject::property does
        // not.
        QCOMPARE(QQmlProperty(outline, "border.color").read().value<QColor>(), QColor(0xFF9900));
        QCOMPARE(QQmlProperty(outline, "border.width").read().toInt(), 3);
        QCOMPARE(label->property("color").value<QColor>(), QColor(0xFF9900));
        auto* liveLabel = choice("liveChoice")
                              ->property("background")
                              .value<QQuickItem*>()
                              ->property("labelDisplay")
                              .value<QQuickItem*>();
        // Without this contrast, a skin that painted all labels orange would pass.
        QVERIFY(liveLabel->property("color").value<QColor>() != QColor(0xFF9900));
    }
};

QTEST_MAIN(TstHoldMinMax)
#include "tst_holdminmax.moc"
