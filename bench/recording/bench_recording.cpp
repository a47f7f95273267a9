// What recording costs, on sweeps as the simulated analyser makes them (two modems, the default window:
// 10 segments of 120 bins, 1,200 points, measurement noise that differs from sweep to sweep).
//
//   recording/cycle/2x1200        the recording's work for one poll cycle of two lines: both sweeps
//                                 kept apart as they arrived (a copy of each list), encoded, deflated
//                                 and written to the file (handed to the system); p50_ms, p95_ms,
//                                 cpu_us_per_cycle
//   recording/fetch_decode/2x1200 for scale, in the same run: reading both lines' fetch replies, which
//                                 every poll cycle does; ratio = writer / decode
//   recording/hour/2x1200@1s      one hour of both lines at 1 s (7,200 sweeps): megabytes of file
//   recording/sweep_body/1200, recording/deflate_frame/1200   the two parts of one sweep's cost
//   recording/playback_seek/hour_max_hold   playback of an hour under one hold: a far seek (p50_ms),
//                                 the open before it, the seek again and a step back (max ms)
//
// Against the whole poll cycle compare cpu_us_per_cycle with bench_idle_poll's cpu_ms_per_cycle
// (polling two lines at 300 ms), run straight after on the same core: bash bench/recording/share.sh.
#include "FetchReply.h"
#include "ModemAddress.h"
#include "ModemCharacter.h"
#include "Percentiles.h"
#include "RecordingFormat.h"
#include "RecordingPlayer.h"
#include "RecordingWriter.h"
#include "SpectrumSynthesizer.h"
#include "business/PointListReader.h"
#include "commands/FetchDataCommand.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

constexpr int kVariants = 64;

// Sweeps of two modems, as many different ones as the benchmarks cycle through.
const std::vector<RecordedSweep>& sweeps() {
    static const std::vector<RecordedSweep> all = [] {
        std::vector<RecordedSweep> out;
        const sim::AnalysisProfile profile{573, 633, 6, 120};
        const QString modems[2] = {QStringLiteral("10.0.0.21"), QStringLiteral("10.0.0.22")};
        for (int i = 0; i < kVariants; ++i)
            for (int line = 0; line < 2; ++line) {
                const auto address = sim::ModemAddress::parse(modems[line]);
                const auto character = sim::ModemCharacter::derive(*address, 1);
                RecordedSweep s;
                s.line = line;
                s.modem = modems[line];
                s.profile = SpectrumAnalysisProfile(573, 633, 6, 120);
                s.displayMode = QStringLiteral("max");
                s.averaging = 16;
                for (const auto& p : sim::SpectrumSynthesizer::sweep(character, profile, quint64(i)))
                    s.points.emplace_back(p.frequency, p.amplitude, sim::alertLevelText(p.alertLevel));
                out.push_back(std::move(s));
            }
        return out;
    }();
    return all;
}

// A sweep's facts without its points, arrived at `at`.
RecordedSweep facts(const RecordedSweep& source, qint64 at) {
    RecordedSweep s;
    s.arrivalMs = at;
    s.line = source.line;
    s.modem = source.modem;
    s.profile = source.profile;
    s.displayMode = source.displayMode;
    s.averaging = source.averaging;
    return s;
}

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

RecordingSession session() {
    return {QDateTime::currentMSecsSinceEpoch(), QStringLiteral("analyser.example.net"),
            QStringLiteral("bench")};
}

void cycle(benchmark::State& state) {
    QTemporaryDir dir;
    RecordingWriter writer;
    // No cap: the benchmark may write more than an hour's worth.
    if (!writer.open(dir.filePath("cycle.ambrec"), session(), std::numeric_limits<qint64>::max())) {
        state.SkipWithError("cannot create the recording");
        return;
    }
    const auto& all = sweeps();
    Percentiles times;
    std::size_t k = 0;
    qint64 at = QDateTime::currentMSecsSinceEpoch();
    const double cpu0 = cpuSeconds();
    for (auto _ : state) {
        times.start();
        for (int line = 0; line < 2; ++line) {
            // The sweep as it arrived, with its own facts beside it. Kept apart with a copy of its
            // list, as the fetch does when the line's trace is made in the sweep's list (averaging on):
            // the dearer case.
            const RecordedSweep& source = all[k++ % all.size()];
            const auto arrived = std::make_shared<PointList>(source.points);
            if (writer.append(facts(source, at), *arrived) != RecordingWriter::Outcome::Written)
                state.SkipWithError("write failed");
        }
        times.stop(state);
        at += 300;
    }
    const double cpu = cpuSeconds() - cpu0;
    times.report(state);
    state.counters["cpu_us_per_cycle"] = cpu * 1e6 / double(state.iterations());
    state.counters["bytes_per_sweep"] = double(writer.size()) / double(writer.sweepCount());
}

void fetchDecode(benchmark::State& state) {
    const auto& all = sweeps();
    const QByteArray replies[2] = {fetchReply(all[0].points, PointForm::SealedTyped),
                                   fetchReply(all[1].points, PointForm::SealedTyped)};
    const RemoteResponder::ReplyReader reader = FetchDataCommand::pointListReplyReader();
    Percentiles times;
    for (auto _ : state) {
        times.start();
        for (const QByteArray& reply : replies)
            benchmark::DoNotOptimize(reader(reply));
        times.stop(state);
    }
    times.report(state);
}

void hour(benchmark::State& state) {
    const auto& all = sweeps();
    for (auto _ : state) {
        QTemporaryDir dir;
        RecordingWriter writer;
        if (!writer.open(dir.filePath("hour.ambrec"), session())) {
            state.SkipWithError("cannot create the recording");
            return;
        }
        qint64 at = QDateTime::currentMSecsSinceEpoch();
        for (int second = 0; second < 3600; ++second, at += 1000)
            for (int line = 0; line < 2; ++line) {
                const RecordedSweep& source = all[std::size_t(second % kVariants) * 2 + std::size_t(line)];
                if (writer.append(facts(source, at + line * 7), source.points) !=
                    RecordingWriter::Outcome::Written) {
                    state.SkipWithError("write failed or cap reached");
                    return;
                }
            }
        state.counters["megabytes"] = double(writer.size()) / 1e6;
        state.counters["sweeps"] = writer.sweepCount();
        // Uncompressed, the amplitudes and levels alone would take 1,200 x 5 bytes a sweep.
        state.counters["raw_megabytes"] = 7200.0 * 1200 * 5 / 1e6;
    }
}

// Playback of an hour of both lines under "Max hold" (one hold from the first sweep on): opening it
// (every frame checked, the traces kept on the way made), a seek far into it, the same seek again,
// and one step back from there.
void playbackSeek(benchmark::State& state) {
    const auto& all = sweeps();
    QTemporaryDir dir;
    const QString file = dir.filePath("hold.ambrec");
    {
        RecordingWriter writer;
        if (!writer.open(file, session())) {
            state.SkipWithError("cannot create the recording");
            return;
        }
        qint64 at = QDateTime::currentMSecsSinceEpoch();
        for (int second = 0; second < 3600; ++second, at += 1000)
            for (int line = 0; line < 2; ++line) {
                RecordedSweep s = facts(all[std::size_t(second % kVariants) * 2 + std::size_t(line)], at);
                s.averaging = 0;
                s.holdRestarted = second == 0;
                if (writer.append(s, all[std::size_t(second % kVariants) * 2 + std::size_t(line)].points) !=
                    RecordingWriter::Outcome::Written) {
                    state.SkipWithError("write failed");
                    return;
                }
            }
    }
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    Percentiles cold;
    double opening = 0, kept = 0, back = 0;
    for (auto _ : state) {
        RecordingPlayer player;
        const auto opened = Clock::now();
        if (!player.open(file)) {
            state.SkipWithError("cannot open the recording");
            return;
        }
        opening = std::max(opening, ms(opened));
        const double place = 0.9 * player.durationMs();
        cold.start();
        player.seek(place);
        cold.stop(state);
        player.seek(0);
        auto t = Clock::now();
        player.seek(place);
        kept = std::max(kept, ms(t));
        t = Clock::now();
        player.stepBack();
        back = std::max(back, ms(t));
    }
    cold.report(state);
    state.counters["open_max_ms"] = opening;
    state.counters["kept_seek_max_ms"] = kept;
    state.counters["step_back_max_ms"] = back;
}

// Where a sweep's time goes: making its body, then deflating it into a frame.
void sweepBody(benchmark::State& state) {
    const auto& all = sweeps();
    std::size_t k = 0;
    qsizetype noiseFrom = 0;
    for (auto _ : state) {
        const RecordedSweep& source = all[k++ % all.size()];
        benchmark::DoNotOptimize(RecordingFormat::sweepBody(source, source.points, &noiseFrom));
    }
}

void deflateFrame(benchmark::State& state) {
    const auto& all = sweeps();
    qsizetype noiseFrom = 0;
    const QByteArray body = RecordingFormat::sweepBody(all[0], all[0].points, &noiseFrom);
    RecordingFormat::Deflater deflater;
    for (auto _ : state)
        benchmark::DoNotOptimize(deflater.frame(body, noiseFrom));
    state.counters["body_bytes"] = double(body.size());
    state.counters["deflated_part_bytes"] = double(noiseFrom);
    state.counters["frame_bytes"] = double(deflater.frame(body, noiseFrom).size());
}

} // namespace

BENCHMARK(cycle)->Name("recording/cycle/2x1200")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(fetchDecode)->Name("recording/fetch_decode/2x1200")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(hour)->Name("recording/hour/2x1200@1s")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(playbackSeek)->Name("recording/playback_seek/hour_max_hold")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(sweepBody)->Name("recording/sweep_body/1200")->Unit(benchmark::kMicrosecond);
BENCHMARK(deflateFrame)->Name("recording/deflate_frame/1200")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
