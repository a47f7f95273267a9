/*
 * Runs the simulator: it parses the options, builds the services, listens, prints how to connect
 * and enters the event loop. Locals are destroyed in reverse order, so the front end goes before
 * the endpoint, and the endpoint before the sessions, credentials and spectrum service it was
 * given. The exit code is 0 after help, 2 for a bad command line and 1 when TLS or listening
 * fails.
 */
#include "Credentials.h"
#include "FaultInjector.h"
#include "HttpFrontEnd.h"
#include "RemotingEndpoint.h"
#include "SessionStore.h"
#include "SimOptions.h"
#include "SpectrumService.h"
#include "TlsFiles.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// The flush matters when output goes to a pipe: without it, a program waiting for the "listening
// on" line might not see it while the event loop runs.
void printLine(FILE* stream, const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Brackets keep an IPv6 address's colons apart from the port: ::1 on port 8080 becomes [::1]:8080.
QString urlHost(const QHostAddress& address) {
    return address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + address.toString() + u']'
                                                               : address.toString();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ambrelix-sim"));

    const sim::SimOptions::Parsed parsed =
        sim::SimOptions::parse(QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment());
    if (const auto* help = std::get_if<sim::SimOptions::Help>(&parsed)) {
        printLine(stdout, help->text);
        return 0;
    }
    if (const auto* error = std::get_if<sim::SimOptions::Error>(&parsed)) {
        printLine(stderr, QStringLiteral("ambrelix-sim: %1 (see --help)").arg(error->message));
        return 2;
    }
    const sim::SimOptions& options = std::get<sim::SimOptions>(parsed);

    const sim::Credentials credentials(options.user, options.password);
    sim::SessionStore sessions;
    sim::SpectrumService spectrum({options.lockLossAfter, options.seed, 1024});
    sim::RemotingEndpoint endpoint(sessions, credentials, spectrum);
    sim::FaultInjector faults(options.faults);
    sim::HttpFrontEnd frontEnd(endpoint, faults);
    // Logging is set up before listening and goes to stderr, so stdout keeps to the start-up
    // lines.
    if (options.verbose) {
        auto log = [](const QString& line) { printLine(stderr, QStringLiteral("ambrelix-sim: ") + line); };
        endpoint.setLog(log);
        frontEnd.setLog(log);
    }

    // TLS files are loaded before listening, so an unusable certificate or key ends the program
    // with no port opened.
    if (options.secure()) {
        QString error;
        const std::optional<QSslConfiguration> tls =
            sim::TlsFiles::load(options.tlsCertificate, options.tlsKey, &error);
        if (!tls) {
            printLine(stderr, QStringLiteral("ambrelix-sim: %1").arg(error));
            return 1;
        }
        frontEnd.useTls(*tls);
    }
    // A result of 0 means failure. The line printed below uses this result, not options.port,
    // which is 0 by default and would tell a client nothing.
    const quint16 port = frontEnd.listen(options.listen, options.port);
    if (port == 0) {
        printLine(stderr, QStringLiteral("ambrelix-sim: cannot listen on %1 port %2")
                              .arg(options.listen.toString())
                              .arg(options.port));
        return 1;
    }

    printLine(stdout, QStringLiteral("user: ") + options.user);
    if (options.passwordGenerated)
        printLine(stdout, QStringLiteral("password: ") + credentials.password());
    printLine(stdout, QStringLiteral("listening on %1://%2:%3")
                          .arg(frontEnd.isSecure() ? QStringLiteral("https") : QStringLiteral("http"),
                               urlHost(options.listen))
                          .arg(port));
    return app.exec();
}
