/*
 * Saves a small two-colour item as a PNG and checks the refusals and failures around it. savePng
 * either refuses, emitting finished with false before it returns false itself, or starts the save,
 * returns true and reports through finished once the event loop runs. init builds a new window and
 * item for each test slot and cleanup destroys them, so a slot may alter the item freely.
 */
#include "ChartImageExport.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Runs at a device pixel ratio of 2, so "the screen's resolution" differs from the item's size.
class TstChartImageExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesPngAtScreenResolution();
    void refusesWhatCannotBeSaved();
    void unwritableFileFailsWithoutAFile();

private:
    std::unique_ptr<QQuickView> m_view;
    QQuickItem* m_item = nullptr;
};

void TstChartImageExport::init() {
    m_view = std::make_unique<QQuickView>();
    m_view->resize(400, 300);
    QQmlComponent component(m_view->engine());
    component.setData("import QtQuick\n"
                      "Rectangle { width: 300; height: 200; color: '#ee0000'\n"
                      "  Rectangle { x: 150; width: 150; height: 200; color: '#0000ff' } }",
                      QUrl());
    m_item = qobject_cast<QQuickItem*>(component.create());
    QVERIFY2(m_item, qPrintable(component.errorString()));
    // The parent item puts it into the window's scene; the QObject parent gives it an owner, since
    // create() hands over an object without one.
    m_item->setParentItem(m_view->contentItem());
    m_item->setParent(m_view->contentItem());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TstChartImageExport::cleanup() {
    // This deletes the item along with the window, so m_item dangles until the next line clears
    // it.
    m_view.reset();
    m_item = nullptr;
}

void TstChartImageExport::writesPngAtScreenResolution() {
    QCOMPARE(m_view->effectiveDevicePixelRatio(), 2.0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.png"));
    ChartImageExport exporter;
    QSignalSpy finished(&exporter, &ChartImageExport::finished);
    QVERIFY(exporter.savePng(m_item, QUrl::fromLocalFile(path)));
    QVERIFY(exporter.busy());
    // One save at a time: a second one is refused and the first goes on.
    QVERIFY(!exporter.savePng(m_item, QUrl::fromLocalFile(dir.filePath(QStringLiteral("second.png")))));
    QCOMPARE(finished.count(), 1);
    // Taking the refusal off the spy leaves first() below to hold the outcome of the running save.
    QCOMPARE(finished.takeFirst().at(0).toBool(), false);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QCOMPARE(finished.first().at(1).toString(), path);
    QVERIFY(!exporter.busy());

    QImage image(path, "PNG");
    QVERIFY(!image.isNull());
    // 300 x 200 at ratio 2 gives 600 x 400, and the colours meet at x = 150 * 2 = 300, between the
    // two sampled pixels.
    QCOMPARE(image.size(), QSize(600, 400));
    QCOMPARE(QColor(image.pixel(100, 200)), QColor(0xee, 0x00, 0x00));
    QCOMPARE(QColor(image.pixel(500, 200)), QColor(0x00, 0x00, 0xff));
}

void TstChartImageExport::refusesWhatCannotBeSaved() {
    ChartImageExport exporter;
    QSignalSpy finished(&exporter, &ChartImageExport::finished);
    QTemporaryDir dir;
    const QUrl file = QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.png")));

    QVERIFY(!exporter.savePng(nullptr, file));
    QQuickItem orphan; // no window
    orphan.setSize(QSizeF(10, 10));
    QVERIFY(!exporter.savePng(&orphan, file));
    QVERIFY(!exporter.savePng(m_item, QUrl(QStringLiteral("https://example.invalid/x.png"))));
    m_item->setWidth(0);
    QVERIFY(!exporter.savePng(m_item, file));
    // The four refusals are counted without running the event loop, so they have to be reported
    // synchronously.
    QCOMPARE(finished.count(), 4);
    for (const auto& call : finished)
        QCOMPARE(call.at(0).toBool(), false);
    QVERIFY(!exporter.lastError().isEmpty());
    QVERIFY(!QFile::exists(file.toLocalFile()));
}

void TstChartImageExport::unwritableFileFailsWithoutAFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-folder/chart.png"));
    ChartImageExport exporter;
    QSignalSpy finished(&exporter, &ChartImageExport::finished);
    // The missing folder does not stop the save from starting; the failure arrives later through
    // finished.
    QVERIFY(exporter.savePng(m_item, QUrl::fromLocalFile(path)));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(!exporter.lastError().isEmpty());
    QVERIFY(!QFile::exists(path));
}

int main(int argc, char* argv[]) {
    // Qt reads this variable while the application object is constructed, so it has to be set
    // first. QTEST_MAIN would leave no place for that, hence the hand-written main.
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    TstChartImageExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chartimageexport.moc"
