// Bytes of a fetch reply to the model's point list on the application's path (PointListReader), the
// previous trace freed in every iteration, as the model drops it; the general decoder (value tree,
// then read()) for comparison; and amf3-ts under node on identical bytes, after warm-up.
//
//   decode/app_path/<form>/<points>   readReply on a whole reply packet
//   decode/general/<form>/<points>    decodePacket + read(), the fallback
//   decode/app_path/amf3_dynamic/N    readAmf3 on the bare array of anonymous dynamic points
//   decode/peer/amf3ts/N              amf3-ts on those same bytes; counters: ours, theirs, ratio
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
#include <benchmark/benchmark.h>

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

void appPath(benchmark::State& state, PointForm form) {
    const int n = int(state.range(0));
    const QByteArray bytes = fetchReply(n, form);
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const PointForm form :
         {PointForm::SealedTyped, PointForm::SealedAnonymous, PointForm::DynamicAnonymous}) {
        const std::string name = formName(form);
        benchmark::RegisterBenchmark(("decode/app_path/" + name).c_str(), appPath, form)
            ->Arg(1200)
            ->Arg(10000)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
