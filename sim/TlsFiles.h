#pragma once

#include <QSslConfiguration>
#include <QString>
#include <optional>

namespace sim {

// The server side of TLS from PEM files: a certificate file (the server's certificate first, then any
// chain) and an unencrypted private key (RSA, EC or DSA).
class TlsFiles {
public:
    TlsFiles() = delete;
    static std::optional<QSslConfiguration> load(const QString& certificateFile, const QString& keyFile,
                                                 QString* error);
};

} // namespace sim
