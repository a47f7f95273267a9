// Feeds arbitrary bytes as the settings file to the local store and reads every remembered key the
// way the application loads them: whatever the file holds, reading ends, and a value is of the kind
// asked for or missing.
#include "storage/LocalStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
void mustHold(bool condition) {
    if (!condition)
        std::abort();
}

const QString& settingsPath() {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("settings.ini"));
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile file(settingsPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    storage::LocalStore& store = storage::LocalStore::instance();
    store.setFileName(settingsPath());
    (void)store.text(QStringLiteral("host"));
    (void)store.text(QStringLiteral("port"));
    (void)store.boolean(QStringLiteral("isHttps"));
    if (const auto login = store.record(QStringLiteral("loginObject")))
        (void)login->value(QStringLiteral("userName")).toString();
    if (const auto past = store.records(QStringLiteral("pastModemIP"), {QStringLiteral("modemIP")})) {
        for (const QVariantMap& record : *past)
            mustHold(record.size() <= 1);
    }
    for (const char* key : {"hCenter", "hUnit", "vCenter", "vUnit"}) {
        if (const auto number = store.number(QString::fromLatin1(key)))
            mustHold(std::isfinite(*number));
    }
    return 0;
}
