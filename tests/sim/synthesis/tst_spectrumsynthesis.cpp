/*
 * Checks how a modem's address and an analysis profile become a simulated spectrum. An address is
 * parsed, a ModemCharacter is derived from it and a seed, and the synthesizer sweeps that
 * character over the profile's frequency grid for a given sweep number. The tests cover the two
 * inputs first, then the levels and alerts in the swept points, and last the monitor that takes
 * sweeps until its lock is gone. Expected levels come from the character itself, so the tests
 * compare a sweep with the model behind it instead of with stored data.
 */
#include "AnalysisProfile.h"
#include "ModemAddress.h"
#include "ModemCharacter.h"
#include "SpectrumMonitor.h"
#include "SpectrumSynthesizer.h"
#include "amf/Amf3Writer.h"
#include "amf/Decode.h"
#include "amf/TypedObject.h"

#include <QTest>
#include <cmath>
#include <functional>

using namespace sim;

namespace {

using Profile = AnalysisProfile;

// The parse result is dereferenced unchecked, so pass only addresses that ModemAddress::parse
// accepts.
ModemCharacter character(const char* address, quint64 seed = 0) {
    return ModemCharacter::derive(*ModemAddress::parse(QString::fromLatin1(address)), seed);
}

// An AMF3 value as the server would decode it from a call.
amf::Decoded encoded(const std::function<void(amf::Amf3Writer&)>& write) {
    QByteArray bytes;
    amf::Amf3Writer writer(bytes);
    write(writer);
    amf::Result<amf::Decoded> decoded = amf::decodeAmf3(bytes);
    return decoded.ok() ? decoded.value() : amf::Decoded();
}

// The parameters are variants so that a row can put text or NaN where a number belongs.
QVariantMap profileMap(QVariant min, QVariant max, QVariant span, QVariant bins) {
    return {{QStringLiteral("minimumFrequency"), min},
            {QStringLiteral("maximumFrequency"), max},
            {QStringLiteral("segmentFrequencySpan"), span},
            {QStringLiteral("binsPerSegment"), bins}};
}

// Scans all points for the nearest one, so they need not be sorted, but there must be at least
// one. On a tie the earlier point stays, because only a strictly smaller distance replaces it.
double amplitudeNear(const std::vector<SpectrumPoint>& points, double frequency) {
    const SpectrumPoint* best = &points.front();
    for (const SpectrumPoint& point : points) {
        if (std::abs(point.frequency - frequency) < std::abs(best->frequency - frequency))
            best = &point;
    }
    return best->amplitude;
}

} // namespace

// Needed for the AnalysisProfile test column; the macro has to stand outside any namespace and
// before that first use.
Q_DECLARE_METATYPE(AnalysisProfile)

class tst_spectrumsynthesis : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: a slot ending in _data fills a table, and the slot without the
    // ending runs once for each row.
    void sweepGrid_data();
    void sweepGrid();
    void readsProfiles_data();
    void readsProfiles();
    void parsesAddresses_data();
    void parsesAddresses();
    void sweepsAreDeterministicAndNoisy();
    void carriersSitOnTheChannelGrid();
    void cleanModemsRaiseNoAlert();
    void impairedModemShowsSuckOutAndIngress();
    void impairmentsAreOccasional();
    void monitorLosesItsLock();
};

// Each segment starts with a point on its low edge and spreads its bins evenly, so the maximum
// itself is not a point. For the default window, 60 MHz in spans of 6 give 10 segments, and 6 /
// 120 puts the points 0.05 MHz apart: the second is at 573.05 and the last at 632.95.
void tst_spectrumsynthesis::sweepGrid_data() {
    QTest::addColumn<AnalysisProfile>("profile");
    QTest::addColumn<int>("segments");
    QTest::addColumn<double>("second");
    QTest::addColumn<double>("last");
    // The recorded Java fetch: 597-657, span 6, 10 bins → 100 points 597, 597.6, ... 656.4.
    QTest::newRow("recorded") << Profile{597, 657, 6, 10} << 10 << 597.6 << 656.4;
    QTest::newRow("default window") << Profile{573, 633, 6, 120} << 10 << 573.05 << 632.95;
    // The span does not divide the range: the last segment stops at the maximum.
    QTest::newRow("clamped low edge") << Profile{50, 177, 24, 120} << 6 << 50.2 << 177 - 7.0 / 120;
    // 117 MHz in spans of 24 need 5 segments. The last one starts at 873 + 4 * 24 = 969 and is 21
    // MHz wide, so its 120 bins are 21 / 120 MHz apart and the final point lies one such step
    // below 990.
    QTest::newRow("clamped high edge") << Profile{873, 990, 24, 120} << 5 << 873.2 << 990 - 21.0 / 120;
    // The single segment is cut to 4 MHz, so its 4 bins fall on 600, 601, 602 and 603.
    QTest::newRow("span wider than range") << Profile{600, 604, 6, 4} << 1 << 601.0 << 603.0;
}

void tst_spectrumsynthesis::sweepGrid() {
    QFETCH(AnalysisProfile, profile);
    QFETCH(int, segments);
    QFETCH(double, second);
    QFETCH(double, last);

    QVERIFY2(profile.problem().isEmpty(), qPrintable(profile.problem()));
    QCOMPARE(profile.segmentCount(), segments);
    const std::vector<SpectrumPoint> points = SpectrumSynthesizer::sweep(character("10.1.2.3"), profile, 0);
    // A failed QCOMPARE leaves the function, so the indexing below can rely on this size; the
    // smallest row has 4 points.
    QCOMPARE(qsizetype(points.size()), qsizetype(segments) * profile.binsPerSegment);
    QCOMPARE(points.front().frequency, double(profile.minimumFrequency));
    // QCOMPARE compares doubles with a small relative tolerance, so a computed 597.6 need not
    // match the literal bit for bit.
    QCOMPARE(points[1].frequency, second);
    QCOMPARE(points.back().frequency, last);
    // Strictly rising frequencies also rule out a point that is repeated where two segments meet.
    for (std::size_t i = 1; i < points.size(); ++i)
        QVERIFY2(points[i].frequency > points[i - 1].frequency, qPrintable(QString::number(i)));
    QVERIFY(points.back().frequency < profile.maximumFrequency);
}

// The two flags tell three outcomes apart: a profile was read, the value was no object at all, or
// it was an object with a missing or unusable field. In the last case both flags are false.
void tst_spectrumsynthesis::readsProfiles_data() {
    QTest::addColumn<amf::Decoded>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("notAnObject");

    // What the client sends: an anonymous dynamic object of integers.
    QTest::newRow("dynamic integers")
        << encoded([](amf::Amf3Writer& w) { w.writeVariant(profileMap(573, 633, 6, 120)); }) << true << false;
    QTest::newRow("sealed anonymous doubles") << encoded([](amf::Amf3Writer& w) {
        amf::Traits traits;
        // The values below belong to these names by position: 120 is the bins, 633 the maximum,
        // 573.9 the minimum and 6 the span. Changing one order without the other would build a
        // different profile.
        traits.sealedNames = {QStringLiteral("binsPerSegment"), QStringLiteral("maximumFrequency"),
                              QStringLiteral("minimumFrequency"), QStringLiteral("segmentFrequencySpan")};
        w.beginObject(traits);
        w.writeDouble(120);
        w.writeDouble(633);
        w.writeDouble(573.9); // cut towards zero, as a Java int field takes it
        w.writeDouble(6);
        w.endObject();
    }) << true << false;
    // The same four fields under a class name must read like the anonymous object.
    QTest::newRow("typed") << encoded([](amf::Amf3Writer& w) {
        amf::TypedObject typed{QStringLiteral("vo.SpectrumAnalysisProfile"),
                               {{QStringLiteral("minimumFrequency"), 573},
                                {QStringLiteral("maximumFrequency"), 633},
                                {QStringLiteral("segmentFrequencySpan"), 6},
                                {QStringLiteral("binsPerSegment"), 120}}};
        w.writeVariant(QVariant::fromValue(typed));
    }) << true << false;
    QTest::newRow("not an object") << encoded([](amf::Amf3Writer& w) {
        w.writeString(QStringLiteral("573-633"));
    }) << false << true;
    QTest::newRow("missing field") << encoded([](amf::Amf3Writer& w) {
        QVariantMap map = profileMap(573, 633, 6, 120);
        map.remove(QStringLiteral("binsPerSegment"));
        w.writeVariant(map);
    }) << false << false;
    QTest::newRow("text field") << encoded([](amf::Amf3Writer& w) {
        w.writeVariant(profileMap(QStringLiteral("573"), 633, 6, 120));
    }) << false << false;
    // NaN makes every ordered comparison false, so a check of the form "minimum greater than
    // maximum" alone would let it pass.
    QTest::newRow("NaN") << encoded([](amf::Amf3Writer& w) {
        w.writeVariant(profileMap(std::nan(""), 633, 6, 120));
    }) << false << false;
    QTest::newRow("minimum above maximum")
        << encoded([](amf::Amf3Writer& w) { w.writeVariant(profileMap(700, 633, 6, 120)); }) << false
        << false;
    QTest::newRow("no bins") << encoded([](amf::Amf3Writer& w) {
        w.writeVariant(profileMap(573, 633, 6, 0));
    }) << false << false;
    QTest::newRow("zero span") << encoded([](amf::Amf3Writer& w) {
        w.writeVariant(profileMap(573, 633, 0, 120));
    }) << false << false;
    QTest::newRow("too many points") << encoded([](amf::Amf3Writer& w) {
        w.writeVariant(profileMap(0, 3000, 1, 100)); // 300000 points
    }) << false << false;
}

void tst_spectrumsynthesis::readsProfiles() {
    QFETCH(amf::Decoded, value);
    QFETCH(bool, accepted);
    QFETCH(bool, notAnObject);

    // encoded() returns a default Decoded when decoding fails; without this check such a broken
    // row could pass for a rejected profile.
    QVERIFY(value.document);
    const ProfileReading reading = AnalysisProfile::read(value.value());
    QCOMPARE(reading.profile.has_value(), accepted);
    QCOMPARE(reading.notAnObject, notAnObject);
    // A problem text must be there exactly when no profile is, so that a refusal can be explained.
    QCOMPARE(reading.problem.isEmpty(), accepted);
    // The accepted rows describe one and the same profile in different encodings, so a single
    // expected value does for them; the row with 573.9 must come out as 573.
    if (accepted)
        QCOMPARE(*reading.profile, (Profile{573, 633, 6, 120}));
}

void tst_spectrumsynthesis::parsesAddresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("behaviour");
    // For rejected addresses this value is a filler, since the test looks at the behaviour only
    // after a successful parse.
    const int normal = int(ModemAddress::Behaviour::Normal);
    QTest::newRow("modem") << "10.20.30.40" << true << normal;
    QTest::newRow("impaired") << "10.253.7.1" << true << int(ModemAddress::Behaviour::Impaired);
    QTest::newRow("unreachable") << "10.254.0.9" << true << int(ModemAddress::Behaviour::Unreachable);
    QTest::newRow("loses lock") << "10.255.1.2" << true << int(ModemAddress::Behaviour::LosesLock);
    QTest::newRow("next to the reserved ranges") << "10.252.255.255" << true << normal;
    QTest::newRow("ipv6") << "2001:db8::1" << true << normal;
    QTest::newRow("empty") << "" << false << normal;
    QTest::newRow("three octets") << "10.1.2" << false << normal;
    QTest::newRow("octet too big") << "10.1.2.256" << false << normal;
    // Some address parsers read a leading zero as octal, which would make the text ambiguous; it
    // must be refused.
    QTest::newRow("leading zero") << "10.01.2.3" << false << normal;
    QTest::newRow("sign") << "10.+1.2.3" << false << normal;
    QTest::newRow("host name") << "modem.example" << false << normal;
    // This row and the next four are well-formed addresses that cannot belong to a single modem.
    QTest::newRow("unspecified") << "0.0.0.0" << false << normal;
    QTest::newRow("loopback") << "127.0.0.1" << false << normal;
    QTest::newRow("multicast") << "239.1.1.1" << false << normal;
    QTest::newRow("broadcast") << "255.255.255.255" << false << normal;
    QTest::newRow("ipv6 loopback") << "::1" << false << normal;
    QTest::newRow("ipv6 scoped") << "fe80::1%eth0" << false << normal;
}

void tst_spectrumsynthesis::parsesAddresses() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, behaviour);

    const std::optional<ModemAddress> address = ModemAddress::parse(text);
    QCOMPARE(address.has_value(), valid);
    if (valid)
        QCOMPARE(int(address->behaviour()), behaviour);
}

// The address, the seed and the sweep number together fix a sweep. The character is derived a
// second time for the repeat, so hidden state in either step would show as a difference.
void tst_spectrumsynthesis::sweepsAreDeterministicAndNoisy() {
    const Profile profile{573, 633, 6, 120};
    const ModemCharacter modem = character("10.20.30.40");
    const std::vector<SpectrumPoint> first = SpectrumSynthesizer::sweep(modem, profile, 7);
    const std::vector<SpectrumPoint> again = SpectrumSynthesizer::sweep(character("10.20.30.40"), profile, 7);
    const std::vector<SpectrumPoint> next = SpectrumSynthesizer::sweep(modem, profile, 8);
    const std::vector<SpectrumPoint> otherSeed =
        SpectrumSynthesizer::sweep(character("10.20.30.40", 1), profile, 7);

    int changed = 0;
    double meanDifference = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        QCOMPARE(again[i].amplitude, first[i].amplitude);
        if (next[i].amplitude != first[i].amplitude)
            ++changed;
        // Dividing each term by the count adds up to the mean. With 10 segments of 120 bins that
        // is a mean over 1200 points.
        meanDifference += std::abs(next[i].amplitude - first[i].amplitude) / double(first.size());
    }
    // Noise changes every bin from one sweep to the next, but only a little: the modem stays itself.
    QCOMPARE(changed, int(first.size()));
    QVERIFY2(meanDifference > 0.01 && meanDifference < 0.15, qPrintable(QString::number(meanDifference)));
    QVERIFY(otherSeed.front().amplitude != first.front().amplitude);
}

void tst_spectrumsynthesis::carriersSitOnTheChannelGrid() {
    // The points lie at most 0.05 MHz apart, so amplitudeNear() finds one within 0.025 MHz of a
    // frequency inside the band.
    const Profile fullBand{50, 990, 6, 120};
    int occupied = 0;
    int vacant = 0;
    for (const char* address : {"10.1.2.3", "10.7.9.11", "192.168.5.20", "172.16.40.2"}) {
        const ModemCharacter modem = character(address);
        const std::vector<SpectrumPoint> points = SpectrumSynthesizer::sweep(modem, fullBand, 0);
        for (const SpectrumPoint& point : points)
            QVERIFY2(point.amplitude > -0.5 && point.amplitude < 4.5,
                     qPrintable(QStringLiteral("%1 at %2 MHz: %3")
                                    .arg(address)
                                    .arg(point.frequency)
                                    .arg(point.amplitude)));
        // Half a channel is 3 MHz, so the loop ends with the last channel that lies wholly below
        // 990.
        for (int k = 0; ModemCharacter::channelCentre(k) + 3 <= 990; ++k) {
            const double centre = ModemCharacter::channelCentre(k);
            const double middle = amplitudeNear(points, centre);
            if (modem.isOccupied(k)) {
                ++occupied;
                // Flat top: the same level 2 MHz either side of the centre; steep skirts: far lower at the
                // edge.
                QVERIFY(std::abs(amplitudeNear(points, centre - 2) - middle) < 0.2);
                QVERIFY(std::abs(amplitudeNear(points, centre + 2) - middle) < 0.2);
                QVERIFY(middle - modem.noiseFloor() > 1.8);
                // A suck-out takes level away from the carriers, so only modems without one are
                // held to their nominal carrier level.
                if (!modem.suckOut())
                    QVERIFY(std::abs(middle - modem.carrierLevel(k, centre)) < 0.2);
            } else if (modem.ingress().empty() && !modem.isOccupied(k - 1) && !modem.isOccupied(k + 1)) {
                // The floor is checked where there is no ingress and both neighbours are vacant
                // too, as a neighbour's skirt could add level. For the first channel this asks
                // isOccupied() about index -1, so it has to answer for indexes outside the grid.
                ++vacant;
                QVERIFY2(std::abs(middle - modem.noiseFloor()) < 0.3,
                         qPrintable(QStringLiteral("%1, %2 MHz: %3").arg(address).arg(centre).arg(middle)));
            }
        }
    }
    // These totals over the four modems keep the test from passing because the branches above
    // hardly ran.
    QVERIFY(occupied > 300);
    QVERIFY(vacant > 10);
}

void tst_spectrumsynthesis::cleanModemsRaiseNoAlert() {
    int clean = 0;
    for (int host = 1; host <= 40; ++host) {
        // The pointer from qPrintable() lives until the end of this statement, which is long
        // enough because character() uses it within the call.
        const ModemCharacter modem = character(qPrintable(QStringLiteral("10.9.8.%1").arg(host)));
        if (modem.suckOut() || !modem.ingress().empty())
            continue;
        ++clean;
        // Several sweep numbers are tried because each brings different noise, and none of it may
        // reach an alert threshold.
        for (quint64 sweep = 0; sweep < 3; ++sweep) {
            for (const SpectrumPoint& point : SpectrumSynthesizer::sweep(modem, {50, 990, 6, 60}, sweep))
                QCOMPARE(point.alertLevel, AlertLevel::Ok);
        }
    }
    // Modems with an impairment were skipped, so at least 10 of the 40 must have been left to
    // check.
    QVERIFY(clean >= 10);
}

void tst_spectrumsynthesis::impairedModemShowsSuckOutAndIngress() {
    // The demo's troubled drop shows both in the chart's default window.
    const ModemCharacter modem = character("10.253.0.1");
    QVERIFY(modem.suckOut());
    QVERIFY(!modem.ingress().empty());
    const std::vector<SpectrumPoint> points = SpectrumSynthesizer::sweep(modem, {573, 633, 6, 120}, 0);
    int warnings = 0;
    int alerts = 0;
    for (const SpectrumPoint& point : points) {
        if (point.alertLevel == AlertLevel::Ok)
            continue;
        (point.alertLevel == AlertLevel::Alert ? alerts : warnings)++;
        // The deviation is measured from the level the model expects at this frequency, which
        // differs between occupied and vacant slots.
        const double deviation = point.amplitude - SpectrumSynthesizer::expectedLevel(modem, point.frequency);
        const bool inSuckOut = modem.suckOutAt(point.frequency) > 0.3;
        // A suck-out takes level away; ingress adds it in a vacant slot.
        QVERIFY(inSuckOut ? deviation < 0 : deviation > 0);
        QVERIFY(inSuckOut || !modem.isOccupied(ModemCharacter::channelAt(point.frequency)));
        // The amplitude less the deviation is the expected level again, so this confirms that the
        // sweep stored the same grade that classify() gives.
        QCOMPARE(point.alertLevel,
                 SpectrumSynthesizer::classify(point.amplitude, point.amplitude - deviation));
    }
    QVERIFY(warnings > 0);
    QVERIFY(alerts > 0);
    // Impairments must stay local: fewer than 600 of the 1200 points may be flagged.
    QVERIFY(warnings + alerts < int(points.size()) / 2);
}

void tst_spectrumsynthesis::impairmentsAreOccasional() {
    int suckOuts = 0;
    int ingress = 0;
    constexpr int modems = 400;
    for (int i = 0; i < modems; ++i) {
        // The second and third octets are the remainder and quotient of i by 7, so no two
        // addresses are the same; i = 399 gives 10.0.57.149. The second octet stays below 7, well
        // away from the reserved ranges that start at 253.
        const ModemCharacter modem =
            character(qPrintable(QStringLiteral("10.%1.%2.%3").arg(i % 7).arg(i / 7).arg(i % 251 + 1)));
        suckOuts += modem.suckOut() ? 1 : 0;
        ingress += modem.ingress().empty() ? 0 : 1;
    }
    // With 400 modems the count must lie strictly between 40 and 160; the same bounds hold for
    // ingress.
    QVERIFY2(suckOuts > modems / 10 && suckOuts < modems * 2 / 5, qPrintable(QString::number(suckOuts)));
    QVERIFY2(ingress > modems / 10 && ingress < modems * 2 / 5, qPrintable(QString::number(ingress)));
}

void tst_spectrumsynthesis::monitorLosesItsLock() {
    // The last argument is the number of sweeps before the lock is lost. After two sweeps
    // hasLock() is already false, and the refused calls that follow do not add to sweepCount().
    SpectrumMonitor losing(character("10.255.0.1"), {573, 633, 6, 10}, 2);
    QVERIFY(losing.takeSweep());
    QVERIFY(losing.takeSweep());
    QVERIFY(!losing.hasLock());
    QVERIFY(!losing.takeSweep());
    QVERIFY(!losing.takeSweep());
    QCOMPARE(losing.sweepCount(), quint64(2));

    SpectrumMonitor immediately(character("10.255.0.1"), {573, 633, 6, 10}, 0);
    QVERIFY(!immediately.takeSweep());

    // A limit of -1 means no loss of lock; 50 sweeps stand in for an endless run.
    SpectrumMonitor keeping(character("10.1.2.3"), {573, 633, 6, 10}, -1);
    for (int i = 0; i < 50; ++i)
        QVERIFY(keeping.takeSweep());
}

// No window is needed, so the test runs without a GUI application. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_spectrumsynthesis)
#include "tst_spectrumsynthesis.moc"
