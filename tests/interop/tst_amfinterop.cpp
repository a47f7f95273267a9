// Interop with third-party AMF implementations installed from npm (black-box oracles):
// - every fixture the `amf` package ships decodes to what its bytes hold (our table below, which
//   includes the values that package's own tests check), agrees with that package's own AMF0
//   reader wherever it reads a fixture, and writes back to its bytes;
// - amf3-ts decodes what we write, and we decode what amf3-ts writes.
#include "FixtureExpectations.h"
#include "OracleForm.h"
#include "amf/Amf0Writer.h"
#include "amf/Decode.h"
#include "amf/Json.h"
#include "amf/MemberLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

namespace {

// The build must define AMBRELIX_INTEROP_DIR as a string literal. The node scripts run in this
// directory, and the npm packages are looked up below it.
QString interopDir() {
    return QStringLiteral(AMBRELIX_INTEROP_DIR);
}
QString fixturesDir() {
    return interopDir() + QStringLiteral("/node_modules/amf/test/fixtures");
}

// A QJsonDocument takes only an array or an object at the top, so the value is wrapped in an array
// and the brackets are cut off again: 5 becomes "[5]" and then "5".
QString compact(const QJsonValue& v) {
    const QJsonArray wrapper{v};
    const QString text = QString::fromUtf8(QJsonDocument(wrapper).toJson(QJsonDocument::Compact));
    return text.mid(1, text.size() - 2);
}

// The values always go into an array, even when there is just one, so the expected texts in the
// table start with a bracket.
QString renderAll(const amf::Decoded& decoded) {
    QJsonArray values;
    for (const amf::Value& v : decoded.values)
        values.append(amf::toJson(v));
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

// Runs one of the node scripts here; stdout, or a null array after a failed QVERIFY.
QByteArray runNode(const QStringList& arguments, const QByteArray& input = QByteArray()) {
    // Each way to fail logs a warning and returns an empty array, so callers check the output with
    // QVERIFY before they parse it.
    QProcess node;
    node.setWorkingDirectory(interopDir());
    node.start(QStringLiteral("node"), arguments);
    if (!node.waitForStarted(10000)) {
        qWarning("node did not start: %s", qPrintable(node.errorString()));
        return QByteArray();
    }
    node.write(input);
    // Ends the script's standard input. A script that reads to the end of its input would
    // otherwise wait until the time limit.
    node.closeWriteChannel();
    if (!node.waitForFinished(60000)) {
        // The killed process is given a moment to end, so that it is not still running when the
        // QProcess is destroyed.
        node.kill();
        node.waitForFinished(5000);
        qWarning("node %s did not finish within 60 s", qPrintable(arguments.join(u' ')));
        return QByteArray();
    }
    // A script that crashed or returned an error code may have printed part of its result, so its
    // output is dropped and its error text logged.
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        qWarning("node %s failed: %s", qPrintable(arguments.join(u' ')),
                 node.readAllStandardError().constData());
        return QByteArray();
    }
    return node.readAllStandardOutput();
}

// The file name alone decides the AMF version: names starting with "amf0" are read as AMF0, the
// others as AMF3. writeBack() must use the same rule, or the bytes could not match.
amf::Result<amf::Decoded> decodeFixture(const QString& file, const QByteArray& bytes) {
    return file.startsWith(QLatin1String("amf0")) ? amf::decodeAmf0(bytes) : amf::decodeAmf3(bytes);
}

// The file's values go through one writer in the order they were decoded, to rebuild the whole
// file and not each value by itself.
QByteArray writeBack(const QString& file, const amf::Decoded& decoded) {
    QByteArray out;
    if (file.startsWith(QLatin1String("amf0"))) {
        amf::Amf0Writer w(out);
        for (const amf::Value& v : decoded.values)
            w.write(v);
    } else {
        amf::Amf3Writer w(out);
        for (const amf::Value& v : decoded.values)
            w.write(v);
    }
    return out;
}

} // namespace

// The fixture tests read the package's files directly and compare them with a table and with the
// package's own reader. The amf3-ts tests exchange bytes as hex with a node script, one test for
// each direction. What both sides mean is compared in the JSON form of oracleForm().
class TestAmfInterop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void amfPackageFixtures_data();
    void amfPackageFixtures();
    void amfPackageReaderAgrees();
    void amf3tsDecodesWhatWeWrite();
    void weDecodeWhatAmf3tsWrites();
};

void TestAmfInterop::initTestCase() {
    const bool installed =
        QFileInfo::exists(interopDir() + QStringLiteral("/node_modules/amf/package.json")) &&
        QFileInfo::exists(interopDir() + QStringLiteral("/node_modules/amf3-ts/package.json"));
    // A failure in initTestCase() makes Qt Test skip the other tests, so missing packages give
    // this one message and not a failure in each test.
    QVERIFY2(
        installed,
        qPrintable(QStringLiteral("%1/node_modules is missing: run the project's test script, which runs "
                                  "`npm ci --no-audit --no-fund` there before ctest")
                       .arg(interopDir())));
}

void TestAmfInterop::amfPackageFixtures_data() {
    QTest::addColumn<QString>("file");
    const QStringList files =
        QDir(fixturesDir()).entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name);
    // Guards against a wrong or half-filled directory, which would otherwise leave few rows or
    // none to test.
    QVERIFY2(files.size() >= 60,
             qPrintable(QStringLiteral("%1 fixtures in %2").arg(files.size()).arg(fixturesDir())));
    const QStringList expected = fixtureExpectations().keys();
    // Both lists are sorted by name and must match exactly: a fixture without an entry in the
    // table fails, and so does an entry without a file.
    QCOMPARE(files, expected);
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestAmfInterop::amfPackageFixtures() {
    QFETCH(QString, file);
    QFile f(fixturesDir() + u'/' + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const FixtureExpectation expected = fixtureExpectations().value(file);
    const auto decoded = decodeFixture(file, bytes);
    // Some fixtures are meant to fail, and for those the table holds the start of the error
    // message. A fixture that should decode fails here too, since its expected JSON is not how an
    // error message starts. One that decodes when it should not is caught by the comparison below.
    if (!decoded.ok()) {
        QVERIFY2(decoded.error().message.startsWith(QString::fromUtf8(expected.json)),
                 qPrintable(decoded.error().toString()));
        return;
    }
    QCOMPARE(renderAll(decoded.value()), QString::fromUtf8(expected.json));
    if (expected.roundTrip)
        QCOMPARE(writeBack(file, decoded.value()).toHex(' '), bytes.toHex(' '));
}

void TestAmfInterop::amfPackageReaderAgrees() {
    const QByteArray output = runNode({QStringLiteral("amf-oracle.js")});
    QVERIFY(!output.isEmpty());
    // The script prints one object, keyed by fixture file name, whose entries hold either "values"
    // or "error".
    const QJsonObject oracle = QJsonDocument::fromJson(output).object();
    int compared = 0;
    for (auto it = oracle.begin(); it != oracle.end(); ++it) {
        // That package reads AMF0 only; what it makes of AMF3 bytes says nothing.
        const QJsonObject result = it.value().toObject();
        // Fixtures which that reader cannot decode are left out here; amfPackageFixtures() still
        // checks them against the table.
        if (!it.key().startsWith(QLatin1String("amf0")) || result.contains(QStringLiteral("error")))
            continue;
        QFile f(fixturesDir() + u'/' + it.key());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto ours = amf::decodeAmf0(f.readAll());
        QVERIFY2(ours.ok(), qPrintable(it.key()));
        QJsonArray ourValues;
        for (const amf::Value& v : ours->values)
            ourValues.append(oracleForm(v));
        // Compared as JSON values and not as text, so the order in which members were written does
        // not matter.
        QVERIFY2(ourValues == result.value(QStringLiteral("values")).toArray(),
                 qPrintable(QStringLiteral("%1: ours %2, amf %3")
                                .arg(it.key(), compact(ourValues),
                                     compact(result.value(QStringLiteral("values"))))));
        ++compared;
    }
    // Every fixture its own tests use is among those it reads.
    QVERIFY2(compared >= 15, qPrintable(QStringLiteral("only %1 fixtures compared").arg(compared)));
}

void TestAmfInterop::amf3tsDecodesWhatWeWrite() {
    // The expected form is made from the value before it is sent, so a case fails if either our
    // writer or the other reader gets it wrong.
    struct Case {
        QString name;
        QByteArray bytes;
        QJsonValue expected;
    };
    std::vector<Case> cases;
    // Uses the same QVariant for the bytes and for the expected form, so the two cannot drift
    // apart.
    auto variantCase = [&cases](const QString& name, const QVariant& value) {
        QByteArray bytes;
        amf::Amf3Writer(bytes).writeVariant(value);
        cases.push_back({name, bytes, oracleForm(value)});
    };
    // AMF3 integers have 29 bits with sign, from -268435456 to 268435455. The first two cases are
    // the limits themselves; the next two lie one beyond and have to be sent as doubles.
    variantCase(QStringLiteral("int_max"), 268435455);
    variantCase(QStringLiteral("int_min"), -268435456);
    variantCase(QStringLiteral("int_over"), qint64(268435456));
    variantCase(QStringLiteral("int_under"), qint64(-268435457));
    variantCase(QStringLiteral("minus_five"), -5);
    variantCase(QStringLiteral("fraction"), 597.6);
    variantCase(QStringLiteral("huge"), 1e300);
    variantCase(QStringLiteral("boolean"), true);
    variantCase(QStringLiteral("null"), QVariant::fromValue(nullptr));
    variantCase(QStringLiteral("undefined"), QVariant());
    variantCase(QStringLiteral("empty_string"), QString());
    // The middle character lies outside the 16-bit range: two units in a QString but four bytes in
    // UTF-8, so a length counted in the wrong units shows up here.
    variantCase(QStringLiteral("astral"), QString::fromUcs4(U"a\U0001F600\u00E9"));
    variantCase(QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(1590796800000, QTimeZone::utc()));
    // AMF3 sends a repeated string as an index into a table that leaves out the empty string. With
    // empty strings in between, a writer that counted them would give wrong indexes.
    variantCase(QStringLiteral("repeated_strings"),
                QVariantList{QStringLiteral("abc"), QString(), QStringLiteral("abc"), QString(),
                             QStringLiteral("abc")});
    variantCase(QStringLiteral("arguments"),
                QVariantList{QStringLiteral("10.20.30.40"),
                             QVariantMap{{QStringLiteral("start"), 597},
                                         {QStringLiteral("stop"), 657.5},
                                         {QStringLiteral("bins"), 10},
                                         {QStringLiteral("label"), QStringLiteral("abc")}},
                             QVariantMap{{QStringLiteral("start"), 1},
                                         {QStringLiteral("nested"), QVariantList{1, QVariantMap{}}}}});

    // Object and traits references, as write(Value) emits them for a decoded graph.
    const auto graph = amf::decodeAmf3(QByteArray::fromHex("0907010a0b010361040101"
                                                           "0a02"
                                                           "0a01036206036101"));
    QVERIFY(graph.ok());
    QByteArray graphBytes;
    amf::Amf3Writer(graphBytes).write(graph->value());
    cases.push_back({QStringLiteral("references"), graphBytes, oracleForm(graph->value())});

    // One line for each case, the name and the hex bytes with a space between them, so a case name
    // must not contain a space. All cases go to a single node process.
    QByteArray input;
    for (const Case& c : cases)
        input += c.name.toUtf8() + ' ' + c.bytes.toHex() + '\n';
    const QByteArray output = runNode({QStringLiteral("amf3ts.js"), QStringLiteral("decode")}, input);
    QVERIFY(!output.isEmpty());
    const QJsonObject decoded = QJsonDocument::fromJson(output).object();
    // A case missing from the output reads as an undefined JSON value, which equals none of the
    // expected forms, so it fails as well.
    for (const Case& c : cases)
        QVERIFY2(decoded.value(c.name) == c.expected,
                 qPrintable(QStringLiteral("%1 (%2): amf3-ts read %3, we meant %4")
                                .arg(c.name, QString::fromLatin1(c.bytes.toHex(' ')),
                                     compact(decoded.value(c.name)), compact(c.expected))));
}

void TestAmfInterop::weDecodeWhatAmf3tsWrites() {
    const QByteArray output = runNode({QStringLiteral("amf3ts.js"), QStringLiteral("encode")});
    QVERIFY(!output.isEmpty());
    const QJsonObject cases = QJsonDocument::fromJson(output).object();
    // A script that printed too few cases would otherwise pass unnoticed.
    QVERIFY(cases.size() >= 20);
    // For plain values both sides should produce the very same bytes.
    const QStringList sameBytes{"zero",          "int_max",      "int_min",  "int_over", "int_under",
                                "minus_five",    "fraction",     "big",      "truthy",   "falsy",
                                "nothing",       "empty_string", "accented", "astral",   "repeated_strings",
                                "nested_arrays", "object",       "date"};
    for (auto it = cases.begin(); it != cases.end(); ++it) {
        const QJsonObject c = it.value().toObject();
        const QByteArray bytes = QByteArray::fromHex(c.value(QStringLiteral("hex")).toString().toLatin1());
        const auto ours = amf::decodeAmf3(bytes);
        QVERIFY2(ours.ok(), qPrintable(QStringLiteral("%1: %2").arg(it.key(), ours.error().toString())));
        // The script sends the value it encoded next to the bytes, so both sides of the comparison
        // come from the same case.
        QVERIFY2(oracleForm(ours->value()) == c.value(QStringLiteral("value")),
                 qPrintable(QStringLiteral("%1: we read %2, amf3-ts wrote %3")
                                .arg(it.key(), compact(oracleForm(ours->value())),
                                     compact(c.value(QStringLiteral("value"))))));
        if (sameBytes.contains(it.key())) {
            QByteArray mine;
            // Goes back from the oracle's JSON to a QVariant and encodes that, so this also tests
            // that variantFromOracle() restores undefined, null and dates.
            amf::Amf3Writer(mine).writeVariant(variantFromOracle(c.value(QStringLiteral("value"))));
            QVERIFY2(mine == bytes, qPrintable(QStringLiteral("%1: we write %2, amf3-ts %3")
                                                   .arg(it.key(), QString::fromLatin1(mine.toHex(' ')),
                                                        QString::fromLatin1(bytes.toHex(' ')))));
        }
    }
    // The anonymous dynamic points read by name like the server's typed ones.
    const auto points = amf::decodeAmf3(QByteArray::fromHex(
        cases.value(QStringLiteral("points")).toObject().value(QStringLiteral("hex")).toString().toLatin1()));
    QVERIFY(points.ok());
    // Each lookup is made once for its name and then applied to all the points.
    const amf::MemberLookup frequency(QStringLiteral("frequency"));
    const amf::MemberLookup alertLevel(QStringLiteral("alertLevel"));
    QCOMPARE(points->value().size(), 100);
    for (qsizetype i = 0; i < 100; ++i) {
        // Runs from 57 at i = 0 through 63 at i = 10 to 116.4 at i = 99. QCOMPARE allows doubles a
        // tiny relative difference, so rounding in the product does no harm.
        QCOMPARE(frequency(points->value().at(i)).toDouble(), 57 + i * 0.6);
        // Points 0, 3, 6 and so on up to 99 are alerts, the rest are OK.
        QCOMPARE(alertLevel(points->value().at(i)).toString(),
                 i % 3 ? QStringLiteral("OK") : QStringLiteral("ALERT"));
    }
}

// No window is needed, so the test runs without a display; QProcess is content with the core
// application that this creates.
QTEST_GUILESS_MAIN(TestAmfInterop)
#include "tst_amfinterop.moc"
