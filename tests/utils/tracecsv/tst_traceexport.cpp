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
    void arrivalTimeFollowsTheLine();
    void savesWholeOrReportsWhy();
    void channelsTableWhileTheChannelViewIsOn();
    void chosenFileAsTheUserMeantIt_data();
    void chosenFileAsTheUserMeantIt();
    void theNextDialogStartsInTheLastFolder();

private:
    QTemporaryDir m_dir;
    // Set up once in initTestCase() and used by both tests, which only read the model through it.
    TraceExport m_export;
};

void TstTraceExport::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tst_traceexport"));
    storage::LocalStore::instance().setFileName(m_dir.filePath(QStringLiteral("store.ini")));
    SpectrumModel* model = SpectrumModel::getInstance();
    model->modemAOption()->setIp(QStringLiteral("10.0.0.7"));
    model->modemAOption()->setIsTurnOn(true);
    model->modemBOption()->setIp(QStringLiteral("+10.0.0.8"));
    model->modemBOption()->setIsTurnOn(true);
    model->modemBOption()->setIsHold(true);
    model->setDisplayMode(QStringLiteral("min"));
    // Line B holds an older sweep of other bins.
    model->setLineDP(0, std::make_shared<PointList>(PointList{{632.1, -2.25, QStringLiteral("OK")},
                                                              {632.15, -2.5, QStringLiteral("OK")},
                                                              {632.2, -2, QStringLiteral("WARNING")}}));
    model->setLineDP(1, std::make_shared<PointList>(PointList{{632, -6.5, QStringLiteral("ALERT")},
                                                              {632.1, -7, QStringLiteral("ALERT")}}));
    model->setLineArrival(0, QDateTime(QDate(2026, 12, 24), QTime(0, 29, 59, 250), QTimeZone::utc()));
    model->setLineArrival(1, QDateTime(QDate(2026, 12, 24), QTime(1, 12, 3), QTimeZone(3600)));
    m_export.setAppModel(model);
    m_export.setProfileValues(54, 990, 6, 256);
    m_export.setClock([] { return QDateTime(QDate(2026, 12, 24), QTime(0, 30), QTimeZone::utc()); });
    // As the chart finds them: marker A over both lines' bins, marker B beyond line B's last one.
    m_export.setMarkerSource([model] {
        const PointList& a = *model->lineDP(0);
        const PointList& b = *model->lineDP(1);
        return QList<TraceCsvWriter::Marker>{{QStringLiteral("A"), {a[1], b[1]}},
                                             {QStringLiteral("B"), {a[2], std::nullopt}}};
    });
}

// The file for a fixed pair of traces at a fixed time, byte for byte.
void TstTraceExport::gathersTheModel() {
    QFile golden(QFINDTESTDATA("golden/traces.csv"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(m_export.csv(), golden.readAll());
    // The unit is the model's label, written as chosen; none leaves the field empty.
    SpectrumModel* model = SpectrumModel::getInstance();
    model->chooseAmplitudeUnit(int(SpectrumModel::amplitudeUnitChoices().indexOf("dBm")));
    QVERIFY(m_export.csv().contains("\r\namplitudeUnit,dBm\r\n"));
    model->chooseAmplitudeUnit(int(SpectrumModel::amplitudeUnitChoices().size()) - 1);
    QVERIFY(m_export.csv().contains("\r\namplitudeUnit,\r\n"));
    model->chooseAmplitudeUnit(0);
}

// A stored sweep is stamped when it arrives; an emptied line has no time.
void TstTraceExport::arrivalTimeFollowsTheLine() {
    RFModelCommon model;
    QVERIFY(!model.lineArrival(0).isValid());
    const QDateTime before = QDateTime::currentDateTimeUtc();
    model.setLineDP(1, std::make_shared<PointList>(PointList{{600, 1, QStringLiteral("OK")}}));
    const QDateTime stamped = model.lineArrival(1);
    QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTimeUtc());
    QVERIFY(!model.lineArrival(0).isValid());
    model.setLineDP(1, nullptr);
    QVERIFY(!model.lineArrival(1).isValid());
}

void TstTraceExport::savesWholeOrReportsWhy() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traces.csv"));
    QVERIFY(m_export.saveCsv(QUrl::fromLocalFile(path)));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), m_export.csv());
    QVERIFY(m_export.lastError().isEmpty());

    // The folder does not exist, so saving must fail and leave a reason in lastError().
    QVERIFY(!m_export.saveCsv(QUrl::fromLocalFile(dir.filePath(QStringLiteral("no/such/folder.csv")))));
    QVERIFY(!m_export.lastError().isEmpty());
    // Only a local file will do as a target; a web address is refused.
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
