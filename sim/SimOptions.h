#pragma once

#include "FaultInjector.h"

#include <QHostAddress>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <variant>

namespace sim {

// The simulator's command line. The password never comes from it (argv is visible to every user of
// the machine): it comes from AMBRELIX_SIM_PASSWORD or --password-file, or is generated.
struct SimOptions {
    static constexpr char PasswordVariable[] = "AMBRELIX_SIM_PASSWORD";
    static constexpr char UserVariable[] = "AMBRELIX_SIM_USER";
    static constexpr char DefaultUser[] = "demo";
    static constexpr int DefaultLockLossAfter = 5;

    QHostAddress listen = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;
    QString tlsCertificate;
    QString tlsKey;
    QString user;
    QString password;
    bool passwordGenerated = false;
    FaultInjector::Plan faults;
    int lockLossAfter = DefaultLockLossAfter;
    quint64 seed = 0;
    bool verbose = false;

    bool secure() const { return !tlsCertificate.isEmpty(); }

    struct Help {
        QString text;
    };
    struct Error {
        QString message;
    };
    using Parsed = std::variant<SimOptions, Help, Error>;
    // arguments as main() gets them (program name first).
    static Parsed parse(const QStringList& arguments, const QProcessEnvironment& environment);
};

} // namespace sim
