#include "TraceExport.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "utils/Constants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// The export of the model's state: each line's address and state, only the points of lines that are
// on, the injected time, and a file written whole or not at all.
class TstTraceExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void gathersTheModel();
    void savesWholeOrReportsWhy();
    void channelsTableWhileTheChannelViewIsOn();
    void chosenFileAsTheUserMeantIt_data();
    void chosenFileAsTheUserMeantIt();
    void theNextDialogStartsInTheLastFolder();

private:
    QTemporaryDir m_dir;
    TraceExport m_export;
};

void TstTraceExport::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tst_traceexport"));
    storage::LocalStore::instance().setFileName(m_dir.filePath(QStringLiteral("store.ini")));
    SpectrumModel* model = SpectrumModel::getInstance();
    model->modemAOption()->setIp(QStringLiteral("10.0.0.7"));
    model->modemAOption()->setIsTurnOn(true);
    model->modemAOption()->setIsHold(true);
    model->modemBOption()->setIp(QStringLiteral("+10.0.0.8"));
    model->modemBOption()->setIsTurnOn(false);
    model->setDisplayMode(QStringLiteral("min"));
    model->setLineDP(0, std::make_shared<PointList>(PointList{{600, -2.25, QStringLiteral("OK")}}));
    model->setLineDP(1, std::make_shared<PointList>(PointList{{601, -3, QStringLiteral("ALERT")}}));
    m_export.setAppModel(model);
    m_export.setProfileValues(54, 990, 6, 256);
    m_export.setClock([] { return QDateTime(QDate(2026, 12, 24), QTime(0, 30), QTimeZone::utc()); });
}

void TstTraceExport::gathersTheModel() {
    const QByteArray expected =
        "modemA,10.0.0.7,held\r\n"
        "modemB,'+10.0.0.8,off\r\n"
        "minimumFrequency,54\r\n"
        "maximumFrequency,990\r\n"
        "segmentFrequencySpan,6\r\n"
        "binsPerSegment,256\r\n"
        "displayMode,min\r\n"
        "amplitudeUnit,dBmV\r\n"
        "time,2026-12-24T00:30:00Z\r\n"
        "\r\n"
        "index,frequencyA,amplitudeA,alertLevelA,frequencyB,amplitudeB,alertLevelB\r\n"
        "0,600,-2.25,OK,,,\r\n";
    QCOMPARE(m_export.csv(), expected);
    // The unit is the model's label, written as chosen; none leaves the field empty.
    SpectrumModel* model = SpectrumModel::getInstance();
    model->chooseAmplitudeUnit(int(SpectrumModel::amplitudeUnitChoices().indexOf("dBm")));
    QVERIFY(m_export.csv().contains("\r\namplitudeUnit,dBm\r\n"));
    model->chooseAmplitudeUnit(int(SpectrumModel::amplitudeUnitChoices().size()) - 1);
    QVERIFY(m_export.csv().contains("\r\namplitudeUnit,\r\n"));
    model->chooseAmplitudeUnit(0);
}

void TstTraceExport::savesWholeOrReportsWhy() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traces.csv"));
    QVERIFY(m_export.saveCsv(QUrl::fromLocalFile(path)));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), m_export.csv());
    QVERIFY(m_export.lastError().isEmpty());

    QVERIFY(!m_export.saveCsv(QUrl::fromLocalFile(dir.filePath(QStringLiteral("no/such/folder.csv")))));
    QVERIFY(!m_export.lastError().isEmpty());
    QVERIFY(!m_export.saveCsv(QUrl(QStringLiteral("https://example.invalid/traces.csv"))));
}

// What a file dialog hands over, and the file the user meant: a typed absolute path stands even where
// the dialog put its folder in front of it.
// The home screen remembers the channel-view switch in the model's store: while it is on, the Channels
// table follows the traces; off, the export is the traces alone.
void TstTraceExport::channelsTableWhileTheChannelViewIsOn() {
    SpectrumModel* model = SpectrumModel::getInstance();
    const QByteArray traces = m_export.csv();
    QVERIFY(!traces.contains("channel low"));
    model->rememberSetting(Constants::SHOW_CHANNELS, true);
    const QByteArray withChannels = m_export.csv();
    model->rememberSetting(Constants::SHOW_CHANNELS, false);
    QVERIFY(withChannels.startsWith(traces));
    QVERIFY(withChannels.mid(traces.size())
                .startsWith("\r\nchannel low (MHz),channel high (MHz),line 1 level,line 2 level\r\n"));
    QCOMPARE(m_export.csv(), traces);
}

void TstTraceExport::chosenFileAsTheUserMeantIt_data() {
    QTest::addColumn<QUrl>("selected");
    QTest::addColumn<QString>("path");
    QTest::newRow("the offered name")
        << QUrl::fromLocalFile("/home/u/Documents/a.csv") << "/home/u/Documents/a.csv";
    QTest::newRow("typed absolute, joined to the folder")
        << QUrl::fromLocalFile("/home/u/Documents//tmp/out/a.csv") << "/tmp/out/a.csv";
    QTest::newRow("typed absolute, joined, no scheme")
        << QUrl("/home/u/Documents//tmp/a.csv") << "/tmp/a.csv";
    QTest::newRow("an absolute path without a scheme") << QUrl("/tmp/b.csv") << "/tmp/b.csv";
    QTest::newRow("relative: in the export folder") << QUrl("sub/c.csv") << "/home/u/Documents/sub/c.csv";
    QTest::newRow("dots folded") << QUrl::fromLocalFile("/home/u/Documents/../d.csv") << "/home/u/d.csv";
    QTest::newRow("not a local file") << QUrl("https://example.invalid/e.csv") << "";
    QTest::newRow("nothing") << QUrl() << "";
}

void TstTraceExport::chosenFileAsTheUserMeantIt() {
    QFETCH(QUrl, selected);
    QFETCH(QString, path);
    TraceExport exporter;
    exporter.setExportFolder(QUrl::fromLocalFile("/home/u/Documents"));
    const QUrl chosen = exporter.chosenFile(selected);
    QCOMPARE(chosen.isLocalFile() ? chosen.toLocalFile() : QString(), path);
}

void TstTraceExport::theNextDialogStartsInTheLastFolder() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("kept"));
    TraceExport exporter;
    exporter.setAppModel(SpectrumModel::getInstance());
    exporter.setExportFolder(QUrl::fromLocalFile(dir.path()));
    // Typed as an absolute path into a dialog showing the export folder.
    const QString target = dir.filePath("kept/traces.csv");
    QVERIFY(exporter.saveCsv(QUrl::fromLocalFile(dir.path() + "/" + target)));
    QVERIFY(QFile::exists(target));
    QCOMPARE(exporter.exportFolder().toLocalFile(), dir.filePath("kept"));
    QCOMPARE(exporter.suggestedFile("png").toLocalFile(),
             dir.filePath("kept/" + exporter.suggestedFileName("png")));
    // A failed save moves nothing.
    QVERIFY(!exporter.saveCsv(QUrl::fromLocalFile(dir.filePath("missing/x.csv"))));
    QCOMPARE(exporter.exportFolder().toLocalFile(), dir.filePath("kept"));
}

QTEST_GUILESS_MAIN(TstTraceExport)
#include "tst_traceexport.moc"
