/*
 * Locates the recorded Java server replies under a test data folder fixed at compile time and
 * reads them whole, with both lookups building on the same directory method.
 */
#include "TestFixtures.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString TestFixtures::javaServerDir() {
    return QDir(QStringLiteral(AMBRELIX_TEST_DATA_DIR)).filePath(QStringLiteral("fixtures/java-server"));
}

QString TestFixtures::javaServerPath(const QString& fileName) {
    return QDir(javaServerDir()).filePath(fileName);
}

QByteArray TestFixtures::javaServerReply(const QString& fileName) {
    QFile file(javaServerPath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace testsupport
