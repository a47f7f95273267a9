// Points per second for decoding a Java server's fetch reply into the model's point list, and the same
// for amf3-ts (node) decoding those points written as anonymous dynamic objects.
#include "FetchReply.h"
#include "amf/Decode.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figure {
    double bestMs = 0;
    double medianMs = 0;
    double pointsPerSecond = 0;
};

Figure measureOurs(int points) {
    const QByteArray bytes = javaFetchReply(points);
    PointList list;
    std::vector<double> times;
    QElapsedTimer budget;
    budget.start();
    // At least 20 runs, and about a second in all.
    while (times.size() < 20 || (budget.elapsed() < 1000 && times.size() < 5000)) {
        // Dropping the previous trace is the model's business, not the decoder's.
        list.clear();
        QElapsedTimer t;
        t.start();
        auto packet = amf::decodePacket(bytes);
        if (!packet || packet->bodies.empty()) {
            std::fprintf(stderr, "decode failed: %s\n", qPrintable(packet.error().toString()));
            std::exit(1);
        }
        extractPoints(packet->bodies.front().value, list);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (list.size() != std::size_t(points)) {
            std::fprintf(stderr, "extracted %zu of %d points\n", list.size(), points);
            std::exit(1);
        }
    }
    std::sort(times.begin(), times.end());
    Figure f;
    f.bestMs = times.front();
    f.medianMs = times[times.size() / 2];
    f.pointsPerSecond = points / (f.medianMs / 1000.0);
    return f;
}

bool measureNode(int points, Figure& f, QString& note) {
    const QString dir = QStringLiteral(AMBRELIX_INTEROP_DIR);
    if (!QFileInfo::exists(dir + QStringLiteral("/node_modules/amf3-ts"))) {
        note = QStringLiteral("amf3-ts not installed: run `npm ci` in %1 (the test script does) to compare")
                   .arg(dir);
        return false;
    }
    QTemporaryFile file;
    if (!file.open() || file.write(anonymousPoints(points)) < 0 || !file.flush()) {
        note = QStringLiteral("cannot write the points for node");
        return false;
    }
    QProcess node;
    node.setWorkingDirectory(dir);
    node.start(QStringLiteral("node"), {QStringLiteral("bench-amf3ts.js"), file.fileName()});
    if (!node.waitForFinished(300000) || node.exitCode() != 0) {
        note = QStringLiteral("node failed: %1").arg(QString::fromLocal8Bit(node.readAllStandardError()));
        return false;
    }
    const QJsonObject o = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    f.bestMs = o.value(QStringLiteral("bestMs")).toDouble();
    f.medianMs = o.value(QStringLiteral("medianMs")).toDouble();
    if (o.value(QStringLiteral("points")).toInt() != points) {
        note = QStringLiteral("amf3-ts read %1 of %2 points")
                   .arg(o.value(QStringLiteral("points")).toInt())
                   .arg(points);
        return false;
    }
    f.pointsPerSecond = points / (f.medianMs / 1000.0);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("%-8s %14s %10s %10s | %14s %10s | %7s\n", "points", "ours pts/s", "median ms", "best ms",
                "amf3-ts pts/s", "median ms", "ratio");
    QString note;
    for (int points : {1200, 10000, 100000}) {
        const Figure ours = measureOurs(points);
        Figure theirs;
        const bool haveNode = note.isEmpty() && measureNode(points, theirs, note);
        if (haveNode)
            std::printf("%-8d %14.0f %10.3f %10.3f | %14.0f %10.3f | %6.1fx\n", points, ours.pointsPerSecond,
                        ours.medianMs, ours.bestMs, theirs.pointsPerSecond, theirs.medianMs,
                        ours.pointsPerSecond / theirs.pointsPerSecond);
        else
            std::printf("%-8d %14.0f %10.3f %10.3f | %14s %10s | %7s\n", points, ours.pointsPerSecond,
                        ours.medianMs, ours.bestMs, "-", "-", "-");
    }
    if (!note.isEmpty())
        std::printf("note: %s\n", qPrintable(note));
    return 0;
}
