/*
 * Checks the path from a server address to spectrum points: the endpoint texts and channels that
 * the strategies build, what the locator refuses, the map a profile is sent as, and the lists read
 * from an answer. The tests build their own strategies and bytes and need no server. Only two
 * things are shared across the process: the endpoint counter, whose test therefore has to come
 * first, and the single AppServiceLocator.
 */
#include "amf/Amf3Writer.h"
#include "amf/Decode.h"
#include "business/AbstractServiceLocatorStrategy.h"
#include "business/AppServiceLocator.h"
#include "business/DefaultServiceLocatorStrategy.h"
#include "business/PointListReader.h"
#include "business/ServiceLocatorStrategy.h"
#include "business/SpectrumDelegate.h"
#include "business/SpectrumROService.h"
#include "remoting/Channel.h"
#include "remoting/ChannelSet.h"

#include <QTest>
#include <cmath>

namespace {
// Writes a list of points the way the test row asks for, then decodes it as the client would.
amf::Decoded encodePoints(bool collection, bool typed, bool dynamic, const QList<QVariantList>& points) {
    QByteArray bytes;
    amf::Amf3Writer w(bytes);
    if (collection)
        w.beginArrayCollection();
    w.beginArray(points.size());
    const QStringList names{"alertLevel", "amplitude", "frequency"};
    for (const QVariantList& p : points) {
        amf::Traits t;
        t.className = typed ? "peer.SpectrumPoint" : "";
        t.dynamic = dynamic;
        // A sealed object declares its names once and then gives a value for each. A dynamic one
        // leaves this list empty and names each member as it is written.
        if (!dynamic)
            t.sealedNames = names;
        w.beginObject(t);
        for (int i = 0; i < names.size(); ++i) {
            if (dynamic) {
                // A dynamic object can simply lack the member. A sealed one must still fill the
                // place, so there the invalid variant itself is written. The two forms thus give
                // the reader a missing amplitude in different ways.
                if (!p[i].isValid())
                    continue;
                w.writeMemberName(names[i]);
            }
            w.writeVariant(p[i]);
        }
        w.endObject();
    }
    auto decoded = amf::decodeAmf3(bytes);
    // If decoding fails, an empty Decoded is returned, and the test fails later on its points
    // rather than here.
    return decoded.ok() ? decoded.value() : amf::Decoded{};
}
} // namespace

class TstServiceLocation : public QObject {
    Q_OBJECT

    SpectrumROService m_registry;

private slots:
    void defaultStrategyEndpointsAreDistinct() {
        // First in this process: the counter starts at 0.
        QCOMPARE(DefaultServiceLocatorStrategy::nextEndpoint(),
                 QString("http://{server.name}:{server.port}/halcyra/messagebroker/amf#a=0"));
        // Each call advances the counter, so the same call now ends in 1. The suffix is what makes
        // endpoints distinct that are otherwise the same text; the names in braces stay
        // unreplaced.
        QCOMPARE(DefaultServiceLocatorStrategy::nextEndpoint(),
                 QString("http://{server.name}:{server.port}/halcyra/messagebroker/amf#a=1"));
    }

    void endpoint_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("expected");
        // Without a port the colon goes too.
        QTest::newRow("empty port, http") << "h"
                                          << "" << false << "http://h/ambrelix/messagebroker/amf";
        // A port that was given stays in the address even where it is the default of the scheme.
        QTest::newRow("443, https") << "h"
                                    << "443" << true << "https://h:443/ambrelix/messagebroker/amf";
        QTest::newRow("8080, http") << "10.0.0.5"
                                    << "8080" << false << "http://10.0.0.5:8080/ambrelix/messagebroker/amf";
    }
    void endpoint() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, https);
        QFETCH(QString, expected);
        ServiceLocatorStrategy strategy(host, port, "ambrelix", https);
        QCOMPARE(strategy.endpoint(), expected);
        const remoting::Channel& channel = strategy.channelSet()->channel();
        // The channel must carry the same text as the strategy, so that requests go to the address
        // that is shown.
        QCOMPARE(channel.endpoint(), expected);
        QCOMPARE(channel.id(), QString("my-amf"));
        QCOMPARE(channel.isSecure(), https);
        QCOMPARE(channel.httpIdleTimeout(), 120000);
        QCOMPARE(strategy.getRemoteObject("spectrumRO")->destination(),
                 SpectrumROService::SPECTRUM_DESTINATION);
    }

    void eachStrategyIsItsOwnSession() {
        ServiceLocatorStrategy first("h", "1", "ambrelix", false);
        // Equal arguments on purpose: channel sets and cookie jars must not be shared by address.
        // With a common jar, a session cookie from one strategy would be sent by the other.
        ServiceLocatorStrategy second("h", "1", "ambrelix", false);
        QVERIFY(first.channelSet() != second.channelSet());
        QVERIFY(first.channelSet()->cookieJar() != second.channelSet()->cookieJar());
    }

    void misuseIsRefused() {
        auto* locator = AppServiceLocator::getInstance();
        // This also makes sure that the one instance exists before the constructor is tried below,
        // which is what makes the second one forbidden.
        QCOMPARE(AppServiceLocator::getInstance(), locator);
        try {
            AppServiceLocator second;
            QFAIL("a second locator was made");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString(e.what()), QString("Only one instance of HalcyraServiceLocator is allowed."));
        }
        try {
            locator->setServiceLocatorStrategy(nullptr);
            QFAIL("a null strategy was taken");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString(e.what()), QString("The serviceLocatorStrategy must not be null."));
        }
        // The base class can be created; its method throws when called, so a subclass that forgets
        // to override it fails at run time and not at compile time.
        AbstractServiceLocatorStrategy abstract;
        try {
            abstract.getRemoteObject("spectrumRO");
            QFAIL("the abstract strategy located an object");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString(e.what()), QString("Must be overridden in subclass"));
        }
    }

    void profileTravelsAsFourIntegers() {
        // The bounds lie outside the range on purpose. The constructor raises 47 to 50 and lowers
        // 999 to 990 before the map is made; span and bins arrive as given.
        const QVariantMap wire = SpectrumDelegate::profileToWire(SpectrumAnalysisProfile(47, 999, 6, 120));
        // The size is checked so that no further member slips into what is sent.
        QCOMPARE(wire.size(), 4);
        QCOMPARE(wire.value("minimumFrequency"), QVariant(qint32(50)));
        QCOMPARE(wire.value("maximumFrequency"), QVariant(qint32(990)));
        QCOMPARE(wire.value("segmentFrequencySpan"), QVariant(qint32(6)));
        QCOMPARE(wire.value("binsPerSegment"), QVariant(qint32(120)));
    }

    void pointsAreReadInAnyShape_data() {
        QTest::addColumn<bool>("collection");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("dynamic");
        QTest::newRow("ArrayCollection of sealed typed objects") << true << true << false;
        QTest::newRow("array of dynamic anonymous objects") << false << false << true;
        QTest::newRow("array of sealed anonymous objects") << false << false << false;
        QTest::newRow("ArrayCollection of dynamic typed objects") << true << true << true;
    }
    void pointsAreReadInAnyShape() {
        QFETCH(bool, collection);
        QFETCH(bool, typed);
        QFETCH(bool, dynamic);
        // The values stand in the order of the names in encodePoints(): alert level, amplitude,
        // frequency.
        const QList<QVariantList> rows{
            {"OK", 1.5, 597.0},
            {"ALERT", QVariant(), 597.05}, // amplitude missing
            {"OK", 2.0, QString("x")},     // no numeric frequency: skipped
            {"WARNING", 3, 598},           // integers on the wire
        };
        const amf::Decoded decoded = encodePoints(collection, typed, dynamic, rows);
        const SharedPointList points = PointListReader::read(decoded.value());
        QVERIFY(points);
        // Four rows give three points. The third row is dropped, so index 2 below is the fourth
        // row, and its integers 3 and 598 come out as doubles.
        QCOMPARE(points->size(), size_t(3));
        QCOMPARE((*points)[0].frequency, 597.0);
        QCOMPARE((*points)[0].amplitude, 1.5);
        QCOMPARE((*points)[0].alertLevel, QString("OK"));
        // NaN is expected in both forms, whether the member was left out or written without a
        // value.
        QVERIFY(std::isnan((*points)[1].amplitude));
        QCOMPARE((*points)[1].alertLevel, QString("ALERT"));
        QCOMPARE((*points)[2].frequency, 598.0);
        QCOMPARE((*points)[2].amplitude, 3.0);
    }

    void aValueThatIsNoListGivesNoPoints() {
        QByteArray bytes;
        amf::Amf3Writer(bytes).writeBool(true);
        // The bytes decode well, so it is the reader that says no, with a null pointer and not an
        // empty list.
        QVERIFY(!PointListReader::read(amf::decodeAmf3(bytes).value().value()));
    }
};

QTEST_GUILESS_MAIN(TstServiceLocation)
#include "tst_servicelocation.moc"
