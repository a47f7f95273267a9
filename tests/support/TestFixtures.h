#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// The recorded replies of the Java remoting server that live in the shared folder beside the repository.
class TestFixtures {
public:
    TestFixtures() = delete;

    static QString javaServerDir();
    static QString javaServerPath(const QString& fileName);
    // The file's bytes; empty when it cannot be read (tests then fail on the empty reply).
    static QByteArray javaServerReply(const QString& fileName);
};

} // namespace testsupport
