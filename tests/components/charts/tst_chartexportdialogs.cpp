/*
 * Loads the QML export component into a real window and drives it by name, through properties and
 * invokable functions, because its dialogs exist here as QML objects without a C++ type.
 * initTestCase prepares the view, a fixed clock and a temporary export folder, and the later slots
 * rely on that state. An export goes through openAndAccept, and its outcome is read from the
 * root's finished signal, which carries success, path and message. QML warnings gather in
 * m_warnings and serve as the failure text.
 */
#include "ChartRecordPainter.h"
#include "FrequencyChartBase.h"
#include "TraceExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The export look in a window: each dialog opens in the export folder with a name for the time now,
// and accepting it writes the file and reports the outcome.
class TstChartExportDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void csvThroughTheDialog();
    void pngThroughTheDialog();
    void unwritableFolderIsReported();

private:
    QObject* dialog(const char* name) const { return m_root->property(name).value<QObject*>(); }
    TraceExport* writer() const { return m_root->property("traceExport").value<TraceExport*>(); }
    QString warnings() const { return m_warnings.join(QLatin1Char('\n')); }
    // Opens a dialog through the look's function and accepts what it offers.
    bool openAndAccept(const char* function, const char* dialogName);

    // Declared before the view and so destroyed after it, because the QML root holds a pointer to
    // this driver.
    FrequencyChartBase m_driver;
    QQuickView m_view;
    QStringList m_warnings;
    // Owned by m_view; null when the QML fails to load.
    QQuickItem* m_root = nullptr;
    QTemporaryDir m_dir;
};

void TstChartExportDialogs::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tst_chartexportdialogs"));
    m_view.engine()->addImportPath(QStringLiteral("qrc:/"));
    // Connected before setSource, so that errors from loading the component are collected too.
    connect(m_view.engine(), &QQmlEngine::warnings, this, [this](const QList<QQmlError>& list) {
        for (const QQmlError& e : list)
            m_warnings << e.toString();
    });
    m_view.setResizeMode(QQuickView::SizeRootObjectToView);
    m_view.resize(400, 300);
    m_view.setSource(QUrl(QStringLiteral("qrc:/Ambrelix/components/charts/ChartExportDialogs.qml")));
    m_root = m_view.rootObject();
    QVERIFY2(m_root, qPrintable(warnings()));
    m_root->setProperty("chartDriver", QVariant::fromValue<QObject*>(&m_driver));
    m_view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_view));
    QVERIFY(writer());
    // With the time fixed at 2026-12-24 00:15:30 UTC the offered name is predictable:
    // spectrum-20261224T001530Z plus the extension.
    writer()->setClock([] { return QDateTime(QDate(2026, 12, 24), QTime(0, 15, 30), Qt::UTC); });
    writer()->setExportFolder(QUrl::fromLocalFile(m_dir.path()));
    QVERIFY2(m_warnings.isEmpty(), qPrintable(warnings()));
}

// Reports failure as a bool, because the QVERIFY macros return without a value; the caller's
// QVERIFY2 then adds the QML warnings.
bool TstChartExportDialogs::openAndAccept(const char* function, const char* dialogName) {
    if (!QMetaObject::invokeMethod(m_root, function))
        return false;
    QObject* d = dialog(dialogName);
    // Opening may need events to run, so this waits up to 5 s for the dialog to show before
    // accepting it.
    if (!d || !QTest::qWaitFor([d] { return d->property("visible").toBool(); }, 5000))
        return false;
    return QMetaObject::invokeMethod(d, "accept");
}

void TstChartExportDialogs::csvThroughTheDialog() {
    for (const char* name : {"csvDialog", "pngDialog"})
        QCOMPARE(dialog(name)->property("acceptLabel").toString(), QString("Save"));
    // The signal is declared in QML, so it is looked up by its text signature. The spy must exist
    // before the dialog is accepted, or an early report would be missed.
    QSignalSpy finished(m_root, SIGNAL(finished(bool, QString, QString)));
    QVERIFY2(openAndAccept("exportCsv", "csvDialog"), qPrintable(warnings()));
    QTRY_COMPARE(finished.count(), 1);
    const QString path = m_dir.filePath(QStringLiteral("spectrum-20261224T001530Z.csv"));
    QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(2).toString()));
    QCOMPARE(finished.first().at(1).toString(), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), writer()->csv());
}

void TstChartExportDialogs::pngThroughTheDialog() {
    QSignalSpy finished(m_root, SIGNAL(finished(bool, QString, QString)));
    QVERIFY2(openAndAccept("exportPng", "pngDialog"), qPrintable(warnings()));
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(2).toString()));
    const QString path = m_dir.filePath(QStringLiteral("spectrum-20261224T001530Z.png"));
    QCOMPARE(finished.first().at(1).toString(), path);
    QCOMPARE(QImage(path).size(), ChartRecordPainter::kSize);
}

void TstChartExportDialogs::unwritableFolderIsReported() {
    // This folder is never created, so both writers must fail, and the check near the end makes
    // sure that they did not create it themselves.
    writer()->setExportFolder(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing"))));
    QSignalSpy finished(m_root, SIGNAL(finished(bool, QString, QString)));
    QVERIFY2(openAndAccept("exportCsv", "csvDialog"), qPrintable(warnings()));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(!finished.first().at(2).toString().isEmpty());
    QVERIFY2(openAndAccept("exportPng", "pngDialog"), qPrintable(warnings()));
    // The same spy counts on from the CSV failure, so the PNG report is the second one and is read
    // with last().
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(finished.last().at(0).toBool(), false);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing"))));
    // Puts back the folder that the other slots export to.
    writer()->setExportFolder(QUrl::fromLocalFile(m_dir.path()));
    QVERIFY2(m_warnings.isEmpty(), qPrintable(warnings()));
}

QTEST_MAIN(TstChartExportDialogs)
#include "tst_chartexportdialogs.moc"
