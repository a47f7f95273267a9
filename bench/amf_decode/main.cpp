// Bytes of a fetch reply to the model's point list on the application's path (PointListReader), the
// previous trace freed in every iteration, as the model drops it; the general decoder (value tree,
// then read()) for comparison; and amf3-ts under node on identical bytes, after warm-up.
//
//   decode/app_path/<form>/<points>   readReply on a whole reply packet (small acknowledgement, as the
//                                     Java server sends it); what the fetch commands' reply reader runs
//   decode/app_path/full_ack/sealed/N the same with a full AcknowledgeMessage around the points
//   decode/general/<form>/<points>    decodePacket + read(), the fallback
//   decode/app_path/amf3_dynamic/N    readAmf3 on the bare array of anonymous dynamic points
//   decode/peer/amf3ts/N              amf3-ts on those same bytes; counters: ours, theirs, ratio
//   decode/floor/strided/N            the floor under any decoder: the reply's two numbers per point
//                                     read at a fixed stride into a flat array (offsets found once, before
//                                     timing); interleaved with readReply on the same bytes, whose p50
//                                     over the floor's is `decode_over_floor`
#include "FetchReply.h"
#include "Percentiles.h"
#include "amf/Decode.h"
#include "amf/Value.h"
#include "business/PointListReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

const char* formName(PointForm form) {
    switch (form) {
    case PointForm::SealedTyped:
        return "sealed";
    case PointForm::SealedAnonymous:
        return "anonymous_sealed";
    case PointForm::DynamicAnonymous:
        return "anonymous_dynamic";
    }
    return "?";
}

void check(benchmark::State& state, const SharedPointList& points, int expected) {
    if (!points || points->size() != std::size_t(expected))
        state.SkipWithError("the reply did not decode to its points");
}

void appPath(benchmark::State& state, PointForm form, AckForm ack) {
    const int n = int(state.range(0));
    const QByteArray bytes = fetchReply(n, form, ack);
    Percentiles pct;
    SharedPointList previous;
    for (auto _ : state) {
        pct.start();
        // The new trace replaces the previous one, which is freed here.
        previous = PointListReader::readReply(bytes);
        pct.stop(state);
        check(state, previous, n);
    }
    pct.report(state);
    state.counters["ns_per_point"] = pct.at(0.5) * 1e6 / n;
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void generalPath(benchmark::State& state, PointForm form) {
    const int n = int(state.range(0));
    const QByteArray bytes = fetchReply(n, form);
    Percentiles pct;
    SharedPointList previous;
    for (auto _ : state) {
        pct.start();
        const auto packet = amf::decodePacket(bytes);
        previous = packet ? PointListReader::read(packet->bodies.front().value.member(u"body")) : nullptr;
        pct.stop(state);
        check(state, previous, n);
    }
    pct.report(state);
    state.counters["ns_per_point"] = pct.at(0.5) * 1e6 / n;
}

void amf3Dynamic(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray bytes = anonymousPoints(n);
    Percentiles pct;
    SharedPointList previous;
    for (auto _ : state) {
        pct.start();
        previous = PointListReader::readAmf3(bytes);
        pct.stop(state);
        check(state, previous, n);
    }
    pct.report(state);
    state.counters["ns_per_point"] = pct.at(0.5) * 1e6 / n;
}

// amf3-ts in node, one process, warmed up and timed there; ours timed here on the same bytes, in
// the same run, interleaved with nothing else.
void peer(benchmark::State& state) {
    const int n = int(state.range(0));
    const QString dir = QStringLiteral(AMBRELIX_INTEROP_DIR);
    if (!QFileInfo::exists(dir + QStringLiteral("/node_modules/amf3-ts"))) {
        state.SkipWithError("amf3-ts not installed: run `npm ci` in tests/interop");
        for (auto _ : state) {
        }
        return;
    }
    const QByteArray bytes = anonymousPoints(n);
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) < 0 || !file.flush()) {
        state.SkipWithError("cannot write the points for node");
        for (auto _ : state) {
        }
        return;
    }
    double theirs = 0;
    for (auto _ : state) {
        QProcess node;
        node.setWorkingDirectory(dir);
        node.start(QStringLiteral("node"), {QStringLiteral("bench-amf3ts.js"), file.fileName()});
        if (!node.waitForFinished(600000) || node.exitCode() != 0) {
            state.SkipWithError("node failed");
            break;
        }
        const QJsonObject o = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
        if (o.value(QStringLiteral("points")).toInt() != n) {
            state.SkipWithError("amf3-ts did not read every point");
            break;
        }
        theirs = o.value(QStringLiteral("medianMs")).toDouble();
        state.SetIterationTime(theirs / 1e3);
    }
    // Ours after the same kind of warm-up, medians of both.
    std::vector<double> ms;
    SharedPointList previous;
    for (int i = 0; i < 220; ++i) {
        const auto t = Percentiles::Clock::now();
        previous = PointListReader::readAmf3(bytes);
        if (i >= 20)
            ms.push_back(std::chrono::duration<double, std::milli>(Percentiles::Clock::now() - t).count());
    }
    check(state, previous, n);
    std::sort(ms.begin(), ms.end());
    const double oursMs = ms[ms.size() / 2];
    state.counters["amf3ts_median_ms"] = theirs;
    state.counters["ours_median_ms"] = oursMs;
    state.counters["ratio"] = oursMs > 0 ? theirs / oursMs : 0;
}

// Where point k's amplitude and frequency lie in `bytes`: the offsets of their big-endian doubles.
bool findNumbers(const QByteArray& bytes, const FrequencyLineChartPointVO& p, qsizetype from, qsizetype& amp,
                 qsizetype& freq) {
    const auto bigEndian = [](double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        bits = qToBigEndian(bits);
        return QByteArray(reinterpret_cast<const char*>(&bits), sizeof bits);
    };
    amp = bytes.indexOf(QByteArray(1, '\x05') + bigEndian(p.amplitude), from);
    freq = amp < 0 ? -1 : bytes.indexOf(QByteArray(1, '\x05') + bigEndian(p.frequency), amp);
    if (amp < 0 || freq < 0)
        return false;
    ++amp;
    ++freq;
    return true;
}

void stridedFloor(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray bytes = fetchReply(n, PointForm::SealedTyped);
    const SharedPointList decoded = PointListReader::readReply(bytes);
    check(state, decoded, n);
    // Past the first points, whose texts are written out before they are referenced, every point has
    // the same length.
    constexpr int first = 64;
    qsizetype amp0 = 0, freq0 = 0, amp1 = 0, freq1 = 0;
    if (!decoded || !findNumbers(bytes, (*decoded)[first], 0, amp0, freq0) ||
        !findNumbers(bytes, (*decoded)[first + 1], freq0, amp1, freq1)) {
        state.SkipWithError("the points' numbers are not where they should be");
        return;
    }
    const qsizetype stride = amp1 - amp0, freqAt = freq0 - amp0;
    const std::size_t count = std::size_t(n - first);
    std::vector<double> numbers(2 * count);
    const char* const base = bytes.constData() + amp0;
    const auto read = [&] {
        const char* p = base;
        double* out = numbers.data();
        for (std::size_t i = 0; i < count; ++i, p += stride, out += 2) {
            quint64 a, f;
            std::memcpy(&a, p, sizeof a);
            std::memcpy(&f, p + freqAt, sizeof f);
            a = qFromBigEndian(a);
            f = qFromBigEndian(f);
            std::memcpy(out, &a, sizeof a);
            std::memcpy(out + 1, &f, sizeof f);
        }
        benchmark::DoNotOptimize(numbers.data());
    };
    read();
    for (std::size_t i = 0; i < count; ++i) {
        const FrequencyLineChartPointVO& p = (*decoded)[first + i];
        if (numbers[2 * i] != p.amplitude || numbers[2 * i + 1] != p.frequency) {
            state.SkipWithError("the strided read does not give the decoded numbers");
            return;
        }
    }
    Percentiles floor, decode;
    SharedPointList previous;
    for (auto _ : state) {
        floor.start();
        read();
        floor.stop(state);
        const auto t = Percentiles::Clock::now();
        previous = PointListReader::readReply(bytes);
        decode.add(std::chrono::duration<double, std::milli>(Percentiles::Clock::now() - t).count());
    }
    check(state, previous, n);
    floor.report(state);
    // Per point of the whole reply: the floor read all but the first points.
    const double floorMs = floor.at(0.5) * double(n) / double(count);
    state.counters["floor_ns_per_point"] = floorMs * 1e6 / n;
    state.counters["decode_ns_per_point"] = decode.at(0.5) * 1e6 / n;
    state.counters["decode_over_floor"] = floorMs > 0 ? decode.at(0.5) / floorMs : 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const PointForm form :
         {PointForm::SealedTyped, PointForm::SealedAnonymous, PointForm::DynamicAnonymous}) {
        const std::string name = formName(form);
        benchmark::RegisterBenchmark(("decode/app_path/" + name).c_str(), appPath, form, AckForm::Small)
            ->Arg(1200)
            ->Arg(10000)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("decode/app_path/full_ack/sealed", appPath, PointForm::SealedTyped,
                                 AckForm::Full)
        ->Arg(100000)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    for (const PointForm form : {PointForm::SealedTyped, PointForm::DynamicAnonymous}) {
        const std::string name = formName(form);
        benchmark::RegisterBenchmark(("decode/general/" + name).c_str(), generalPath, form)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("decode/app_path/amf3_dynamic", amf3Dynamic)
        ->Arg(100000)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("decode/peer/amf3ts", peer)
        ->Arg(100000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("decode/floor/strided", stridedFloor)
        ->Arg(100000)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
