// The presets screen in the real application window, from a home screen's menu: save the set-up,
// recall it onto the home screen (back there at once), rename (a taken name refused), save again
// under a stored name (asked first), delete (asked first), and what is kept is there after a restart.
#include "RunningApp.h"
#include "components/elements/IconLabelCallout.h"
#include "model/PresetBook.h"
#include "model/SpectrumModel.h"
#include "views/HomeViewHelper.h"
#include "views/PresetsView.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Drives the presets screen by simulated taps and key presses and checks it against the preset
// book and the spectrum model. One long test carries its state from step to step: the presets
// saved early are the ones later renamed, replaced, deleted and read back after a restart. The
// helpers wait for screen transitions and dialogs to finish before the next tap. Both the
// application and its window are replaced at the restart, so start() has to run before any helper
// that uses them.
class TstPresetsView : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    testsupport::RunningApp m_run;
    QQuickWindow* m_window = nullptr;
    SpectrumModel* m = nullptr;

    QQuickItem* stack() const { return m_run.stack(); }
    QQuickItem* stackTop() const { return m_run.stackTop(); }
    HomeViewHelper* home() const { return m_run.home(); }
    // Null unless the presets screen is on top of the stack, so this doubles as the test for
    // having arrived there or left.
    PresetsView* presets() const { return qobject_cast<PresetsView*>(stackTop()); }
    static QQuickItem* buttonWithText(QQuickItem* from, const QString& text) {
        return testsupport::RunningApp::buttonWithText(from, text);
    }
    QQuickItem* item(const QString& name) const { return m_run.item(name); }

    void tap(QQuickItem* target) const { m_run.tap(target); }
    // Key clicks go to the window, which passes them to the focused item, hence the forced focus.
    // Select-all and Delete remove any text already in the field, such as a name from an earlier
    // save. Only Latin-1 characters can be typed this way.
    void typeInto(QQuickItem* field, const QString& text) {
        QVERIFY(field);
        field->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window, Qt::Key_Delete);
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
        QCOMPARE(field->property("text").toString(), text);
    }
    void start() {
        m_run.start(QSize(1024, 700));
        m_window = m_run.window();
        QVERIFY(m_window);
        // A null target makes the stack replace all its items, so the home screen becomes the
        // bottom one and closing the presets screen comes back to it.
        QQmlExpression replace(qmlContext(stack()), stack(),
                               "stack.replace(null, \"qrc:/Ambrelix/views/SpectrumAnalyzerHomeView.qml\", "
                               "{ navigator: stack })");
        replace.evaluate();
        QVERIFY(!replace.hasError());
        QTRY_VERIFY(home() && home()->controlsReady());
        QTRY_VERIFY(!stack()->property("busy").toBool());
    }
    void openPresets() {
        m_run.openMenu();
        tap(item("presetsBtn"));
        QTRY_VERIFY(presets());
        QTRY_VERIFY(!stack()->property("busy").toBool());
    }
    // Takes the value, not the row: the control looks up its own row, and a value it does not
    // offer fails here instead of leaving the old setting in place.
    void choose(IconLabelCallout* control, double value) {
        QVERIFY(control);
        const int row = control->lookupIndex(value);
        QVERIFY(row >= 0);
        control->chooseIndex(row);
        QCOMPARE(control->value(), value);
    }
    // Returns right after the tap. A new name is stored, while a stored name opens the replace
    // dialog, so the caller waits for whichever it expects.
    void save(const QString& name) {
        typeInto(item("presetName"), name);
        tap(item("savePreset"));
    }
    // Returned as a QObject because a Qt Quick dialog is a popup, not an item. Null when the
    // presets screen is not on top.
    QObject* dialog(const char* name) const {
        return presets() ? presets()->findChild<QObject*>(name) : nullptr;
    }
    // Taps a button of an open dialog's button row.
    void answer(const char* name, const QString& button) {
        QObject* d = dialog(name);
        QVERIFY(d);
        QTRY_VERIFY(d->property("opened").toBool());
        // Until the row is laid out, "Yes" and "No" map to the same scene point, and a tap meant
        // for one could land on the other. Different positions show that the layout has run.
        QQuickItem* footer = d->property("footer").value<QQuickItem*>();
        // The row places its buttons a frame after the dialog opens.
        QTRY_VERIFY(buttonWithText(footer, "Yes") && buttonWithText(footer, "No") &&
                    buttonWithText(footer, "Yes")->mapToScene({0, 0}) !=
                        buttonWithText(footer, "No")->mapToScene({0, 0}));
        tap(buttonWithText(footer, button));
        QTRY_VERIFY(!d->property("visible").toBool());
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m = SpectrumModel::getInstance();
        testsupport::RunningApp::resetState(m_dir);
        // Loaded after the state is reset, since roundTrip() expects to begin with no presets.
        PresetBook::getInstance()->load();
    }

    void cleanup() {
        // Runs after a failed test as well, so the application is stopped even when roundTrip()
        // returns early.
        m_run.stop();
        m_window = nullptr;
    }

    void roundTrip() {
        start();
        HomeViewHelper* h = home();
        choose(h->hUnitInput(), 12);
        choose(h->vUnitInput(), 1);

        openPresets();
        QVERIFY(presets()->names().isEmpty());
        save("Job A");
        QTRY_COMPARE(presets()->names(), QStringList{"Job A"});
        QCOMPARE(item("presetsMessage")->property("text").toString(), QString("Saved \"Job A\"."));
        QVERIFY(item("recallPreset:Job A"));
        tap(item("closePresets"));
        // The very same home object must come back, not a rebuilt one; h stays usable on that
        // ground until the application is stopped.
        QTRY_COMPARE(stackTop(), h);

        // Elsewhere: another scale and the channel view on; recalling brings the preset's back.
        choose(h->hUnitInput(), 6);
        choose(h->vUnitInput(), 0.5);
        h->setShowChannels(true);
        openPresets();
        tap(item("recallPreset:Job A"));
        QTRY_COMPARE(stackTop(), h);
        // "Job A" holds 12 and 1 with channels hidden; the controls were moved to 6 and 0.5 with
        // channels shown. Both the model and the control must be back at 12.
        QCOMPARE(m->hUnit(), 12.0);
        QCOMPARE(m->vUnit(), 1.0);
        QCOMPARE(h->hUnitInput()->value(), 12.0);
        QVERIFY(!h->showChannels());

        // Rename; a name another preset has is refused and nothing changes.
        openPresets();
        tap(item("renamePreset:Job A"));
        QTRY_VERIFY(dialog("renamePresetDialog")->property("opened").toBool());
        typeInto(item("renamePresetField"), "Job B");
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(presets()->names(), QStringList{"Job B"});
        // The home screen's control still works beneath the presets screen, and saving reads the
        // current set-up: "Job C" gets 3 while "Job B" keeps 12.
        choose(h->hUnitInput(), 3);
        save("Job C");
        QTRY_COMPARE(presets()->names().size(), 2);
        // Button names contain the preset's name, so after the rename the row is found under "Job
        // B".
        tap(item("renamePreset:Job B"));
        QTRY_VERIFY(dialog("renamePresetDialog")->property("opened").toBool());
        typeInto(item("renamePresetField"), "Job C");
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(item("presetsMessage")->property("text").toString(),
                     QString("There is a preset \"Job C\" already."));
        QVERIFY(presets()->names().contains("Job B"));

        // Saving under a stored name asks first; "No" keeps the stored one, "Yes" replaces it.
        choose(h->hUnitInput(), 24);
        save("Job C");
        answer("replacePresetDialog", "No");
        QCOMPARE(PresetBook::getInstance()->preset("Job C")->hUnit, 3.0);
        // The name field still holds "Job C" after "No", so tapping save alone asks again. The
        // stored value goes from 3, kept by "No", to 24 on "Yes", and the count stays at 2.
        tap(item("savePreset"));
        answer("replacePresetDialog", "Yes");
        QTRY_COMPARE(PresetBook::getInstance()->preset("Job C")->hUnit, 24.0);
        QCOMPARE(presets()->names().size(), 2);

        // Delete asks first.
        tap(item("deletePreset:Job B"));
        answer("deletePresetDialog", "No");
        QCOMPARE(presets()->names().size(), 2);
        tap(item("deletePreset:Job B"));
        answer("deletePresetDialog", "Yes");
        QTRY_COMPARE(presets()->names(), QStringList{"Job C"});
        tap(item("closePresets"));
        QTRY_COMPARE(stackTop(), h);

        // Kept across a restart: read back from the store.
        m_run.stop();
        // The book is a singleton that outlives the stopped application; without this load, the
        // checks below could be met from memory alone.
        PresetBook::getInstance()->load();
        start();
        openPresets();
        QCOMPARE(presets()->names(), QStringList{"Job C"});
        QVERIFY(item("recallPreset:Job C"));
        QCOMPARE(PresetBook::getInstance()->preset("Job C")->hUnit, 24.0);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it for the
// Q_OBJECT code to be built.
QTEST_MAIN(TstPresetsView)
#include "tst_presetsview.moc"
