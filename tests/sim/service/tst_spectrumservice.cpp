/*
 * Exercises SpectrumService through the AMF3 encoding instead of handing it C++ values directly.
 * Each test builds its own service, sends operations through the invoke helper, and checks either
 * a fault code or the decoded result. The helper writes the arguments and reads them back before
 * the call, then does the same with the result, so type differences that arise in the encoding
 * reach both sides. Monitors live inside the service, so within a test the order of start, fetch,
 * update and stop matters, while nothing carries over between tests.
 */
#include "PointListEncoder.h"
#include "SpectrumService.h"
#include "amf/Amf3Writer.h"
#include "amf/Decode.h"

#include <QTest>

using namespace sim;

namespace {

const QString modem = QStringLiteral("10.20.30.40");

QVariantMap profile(int min = 597, int max = 657, int span = 6, int bins = 10) {
    return {{QStringLiteral("minimumFrequency"), min},
            {QStringLiteral("maximumFrequency"), max},
            {QStringLiteral("segmentFrequencySpan"), span},
            {QStringLiteral("binsPerSegment"), bins}};
}

// Runs one operation with arguments as a client sends them; the result decoded as the client reads it.
struct Call {
    ServiceOutcome outcome;
    // Stays default-constructed when the call faults or its result can't be decoded, so check the
    // outcome before relying on it.
    amf::Decoded result;

    // Reads as empty for a successful call, which lets a test compare codes without asking first
    // whether there was a fault.
    QString faultCode() const { return outcome.isFault() ? outcome.faultInfo().code : QString(); }
};

Call invoke(SpectrumService& service, const QString& operation, const QVariant& arguments) {
    QByteArray bytes;
    amf::Amf3Writer(bytes).writeVariant(arguments);
    const amf::Result<amf::Decoded> decoded = amf::decodeAmf3(bytes);
    // Arguments that fail to decode are passed on as an empty value, so the service still gets
    // called.
    Call call{service.invoke(operation, decoded.ok() ? decoded->value() : amf::Value()), {}};
    if (!call.outcome.isFault()) {
        QByteArray result;
        amf::Amf3Writer writer(result);
        // A successful outcome carries a callable that writes the result into the writer it is
        // given; there is no value to look at until it has run.
        call.outcome.body()(writer);
        if (amf::Result<amf::Decoded> read = amf::decodeAmf3(result); read.ok())
            call.result = read.value();
    }
    return call;
}

// The monitor limit is fixed at three, which boundsTheNumberOfMonitors depends on; only the lock
// loss threshold varies.
SpectrumService::Options options(int lockLossAfter = 2) {
    SpectrumService::Options o;
    o.lockLossAfter = lockLossAfter;
    o.maxMonitors = 3;
    return o;
}

} // namespace

// Qt Test runs the private slots as test functions and pairs refusals with refusals_data by name,
// so renaming one without the other breaks the link.
class tst_spectrumservice : public QObject {
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void monitorLifecycle();
    void fetchWritesTypedPointsInAnArrayCollection();
    void lockLossAndRestart();
    void boundsTheNumberOfMonitors();
};

void tst_spectrumservice::refusals_data() {
    QTest::addColumn<QString>("operation");
    // The column holds QVariant, so each row wraps its list explicitly: the streamed type has to
    // match the column type.
    QTest::addColumn<QVariant>("arguments");
    QTest::addColumn<QString>("faultCode");

    const QString processing = QStringLiteral("Server.Processing");
    // No method to call: refused as a Java broker refuses it, before any argument is read.
    const QString unavailable = QStringLiteral("Server.ResourceUnavailable");
    QTest::newRow("unknown operation") << "deleteModem" << QVariant(QVariantList{modem}) << unavailable;
    QTest::newRow("too few arguments") << "startMonitoring" << QVariant(QVariantList{modem}) << unavailable;
    QTest::newRow("too many arguments") << "stopMonitoring" << QVariant(QVariantList{modem, 1}) << unavailable;
    QTest::newRow("arguments not a list") << "stopMonitoring" << QVariant(modem) << unavailable;
    QTest::newRow("address not a text")
        << "fetchAnalysisData" << QVariant(QVariantList{1020304, 57}) << processing;
    QTest::newRow("profile not an object")
        << "startMonitoring" << QVariant(QVariantList{modem, 6}) << processing;
    // The text holds digits, yet a refusal is expected: numeric strings are not converted.
    QTest::newRow("time-out not a number")
        << "fetchAnalysisData" << QVariant(QVariantList{modem, QStringLiteral("57")}) << processing;
    QTest::newRow("bad address") << "startMonitoring"
                                 << QVariant(QVariantList{QStringLiteral("10.1.2"), profile()})
                                 << SpectrumService::InvalidAddress;
    QTest::newRow("bad address on stop")
        << "stopMonitoring" << QVariant(QVariantList{QStringLiteral("localhost")})
        << SpectrumService::InvalidAddress;
    // The limits are swapped, so the minimum lies above the maximum.
    QTest::newRow("bad profile") << "startMonitoring" << QVariant(QVariantList{modem, profile(657, 597)})
                                 << SpectrumService::InvalidProfile;
    // No monitor runs here either, yet the profile fault is expected and not NotMonitoring: the
    // profile has to be checked before the monitor is looked up.
    QTest::newRow("bad profile on update")
        << "updateSpectrumAnalysisProfile" << QVariant(QVariantList{modem, profile(597, 657, 6, 0)})
        << SpectrumService::InvalidProfile;
    QTest::newRow("unreachable modem")
        << "startMonitoring" << QVariant(QVariantList{QStringLiteral("10.254.3.4"), profile()})
        << SpectrumService::ModemUnreachable;
    QTest::newRow("fetch without monitor")
        << "fetchAnalysisData" << QVariant(QVariantList{modem, 57}) << SpectrumService::NotMonitoring;
    QTest::newRow("update without monitor")
        << "updateSpectrumAnalysisProfile" << QVariant(QVariantList{modem, profile()})
        << SpectrumService::NotMonitoring;
}

void tst_spectrumservice::refusals() {
    QFETCH(QString, operation);
    QFETCH(QVariant, arguments);
    QFETCH(QString, faultCode);

    // A fresh service for each row, so the rows that expect NotMonitoring really start with no
    // monitor.
    SpectrumService service(options());
    const Call call = invoke(service, operation, arguments);
    // QCOMPARE leaves the function on a mismatch, so a call that wrongly succeeded stops here,
    // before its fault details are read.
    QCOMPARE(call.faultCode(), faultCode);
    QVERIFY(!call.outcome.faultInfo().string.isEmpty());
    if (faultCode == QLatin1String("Server.Processing")) {
        QVERIFY(call.outcome.faultInfo().string.contains(QLatin1String(" : ")));
        QVERIFY(call.outcome.faultInfo().rootCause.isValid());
    }
    if (faultCode == QLatin1String("Server.ResourceUnavailable")) {
        QCOMPARE(call.outcome.faultInfo().string, QStringLiteral("Cannot invoke method '%1'.").arg(operation));
        // The detail says why: no such method, or how many arguments it takes.
        const QString detail = call.outcome.faultInfo().detail;
        QVERIFY2(detail.contains(QLatin1String("not found")) || detail.contains(QLatin1String(" takes ")),
                 qPrintable(detail));
    }
    // A refused start must not leave a monitor behind.
    QCOMPARE(service.monitorCount(), 0);
}

void tst_spectrumservice::monitorLifecycle() {
    SpectrumService service(options());
    QCOMPARE(invoke(service, QStringLiteral("startMonitoring"), QVariantList{modem, profile()})
                 .result.value()
                 .toBool(),
             true);
    QCOMPARE(invoke(service, QStringLiteral("fetchAnalysisData"), QVariantList{modem, 57})
                 .result.value()
                 .unwrapped()
                 .size(),
             100);

    // The new profile holds from the next sweep on; a time-out sent as a double is a number too.
    QCOMPARE(invoke(service, QStringLiteral("updateSpectrumAnalysisProfile"),
                    QVariantList{modem, profile(573, 633, 6, 120)})
                 .result.value()
                 .toBool(),
             true);
    const Call fetched = invoke(service, QStringLiteral("fetchAnalysisData"), QVariantList{modem, 57.0});
    const amf::Value points = fetched.result.value().unwrapped();
    // (633 - 573) / 6 = 10 segments of 120 bins make 1200 points, against 100 before the update.
    QCOMPARE(points.size(), 1200);
    QCOMPARE(points.at(0).member(u"frequency").toDouble(), 573.0);

    QCOMPARE(invoke(service, QStringLiteral("stopMonitoring"), QVariantList{modem}).result.value().toBool(),
             true);
    QCOMPARE(invoke(service, QStringLiteral("fetchAnalysisData"), QVariantList{modem, 57}).faultCode(),
             QString::fromLatin1(SpectrumService::NotMonitoring));
    // Stopping what is not monitored is no error: the client counts a stop as done either way.
    QCOMPARE(invoke(service, QStringLiteral("stopMonitoring"), QVariantList{modem}).result.value().toBool(),
             true);
}

void tst_spectrumservice::fetchWritesTypedPointsInAnArrayCollection() {
    SpectrumService service(options());
    invoke(service, QStringLiteral("startMonitoring"), QVariantList{modem, profile()});
    const Call call = invoke(service, QStringLiteral("fetchAnalysisData"), QVariantList{modem, 57});
    const amf::Value collection = call.result.value();
    QCOMPARE(collection.className(), QStringLiteral("flex.messaging.io.ArrayCollection"));
    const amf::Value points = collection.unwrapped();
    QCOMPARE(points.size(), 100);
    for (qsizetype i = 0; i < points.size(); ++i) {
        const amf::Value point = points.at(i);
        QCOMPARE(point.className(), QString::fromLatin1(PointListEncoder::ClassName));
        // The point class must be sealed: its members come from the declared traits, with none
        // added dynamically.
        QVERIFY(!point.traits().dynamic);
        // AMF3 also has an integer type, so a whole frequency such as 597 could arrive as one; it
        // must still be a double.
        QCOMPARE(point.member(u"frequency").type(), amf::Type::Double);
        QCOMPARE(point.member(u"amplitude").type(), amf::Type::Double);
        QVERIFY(QStringList({"OK", "WARNING", "ALERT"}).contains(point.member(u"alertLevel").toString()));
    }
    // One bin above the minimum: 597 + 0.6. QCOMPARE compares doubles with a tolerance, so
    // rounding in the sum does no harm.
    QCOMPARE(points.at(1).member(u"frequency").toDouble(), 597.6);
}

void tst_spectrumservice::lockLossAndRestart() {
    SpectrumService service(options(2));
    const QString losing = QStringLiteral("10.255.0.7");
    invoke(service, QStringLiteral("startMonitoring"), QVariantList{losing, profile()});
    QVERIFY(
        !invoke(service, QStringLiteral("fetchAnalysisData"), QVariantList{losing, 57}).outcome.isFault());
    QVERIFY(
        !invoke(service, QStringLiteral("fetchAnalysisData"), QVariantList{losing, 57}).outcome.isFault());
    // Fetches three and four, past the threshold of two. Asking twice shows that the loss persists
    // and is not reported just once.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(invoke(service, QStringLiteral("fetchAnalysisData"), QVariantList{losing, 57}).faultCode(),
                 QString::fromLatin1(SpectrumService::LockUnavailable));
    // The monitor still counts as present, so an update reports the lost lock, not NotMonitoring,
    // and a valid new profile doesn't restore it.
    QCOMPARE(invoke(service, QStringLiteral("updateSpectrumAnalysisProfile"), QVariantList{losing, profile()})
                 .faultCode(),
             QString::fromLatin1(SpectrumService::LockUnavailable));

    // Starting again acquires the lock afresh; other modems never lose it.
    invoke(service, QStringLiteral("startMonitoring"), QVariantList{losing, profile()});
    QVERIFY(
        !invoke(service, QStringLiteral("fetchAnalysisData"), QVariantList{losing, 57}).outcome.isFault());
    invoke(service, QStringLiteral("startMonitoring"), QVariantList{modem, profile()});
    // Ten fetches go well past the threshold of two, while the other modem is still monitored in
    // the same service.
    for (int i = 0; i < 10; ++i)
        QVERIFY(
            !invoke(service, QStringLiteral("fetchAnalysisData"), QVariantList{modem, 57}).outcome.isFault());
}

void tst_spectrumservice::boundsTheNumberOfMonitors() {
    SpectrumService service(options()); // three at most
    for (int host = 1; host <= 3; ++host)
        QVERIFY(!invoke(service, QStringLiteral("startMonitoring"),
                        QVariantList{QStringLiteral("10.0.0.%1").arg(host), profile()})
                     .outcome.isFault());
    // The limit is reported with the general processing code, not with one of the service's own
    // codes.
    QCOMPARE(invoke(service, QStringLiteral("startMonitoring"),
                    QVariantList{QStringLiteral("10.0.0.4"), profile()})
                 .faultCode(),
             QStringLiteral("Server.Processing"));
    // A running one may be started again.
    QVERIFY(!invoke(service, QStringLiteral("startMonitoring"),
                    QVariantList{QStringLiteral("10.0.0.2"), profile()})
                 .outcome.isFault());
    // Neither the refused fourth start nor the repeated second one changed the count.
    QCOMPARE(service.monitorCount(), 3);
}

// Runs without a GUI application object. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_spectrumservice)
#include "tst_spectrumservice.moc"
