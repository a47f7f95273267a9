/*
 * Turns the command line and the environment into a checked SimOptions, or into an Error or Help
 * for the caller to show. Values pass from the parser through range checks into the options, and
 * the first problem found ends the parse. User and password come last, since they fall back on the
 * environment and then on a default or a generated value. The TLS files are only named here, while
 * the password file is read.
 */
#include "SimOptions.h"

#include "Credentials.h"

#include <QCommandLineParser>
#include <QFile>
#include <limits>

namespace sim {

namespace {

const char description[] =
    "A simulated spectrum-analysis server on loopback, for the demo and the tests: it answers\n"
    "GET /ambrelix/status and speaks AMF remoting at /ambrelix/messagebroker/amf (channel login and\n"
    "logout, destination \"spectrumAnalysisService\" with startMonitoring, updateSpectrumAnalysisProfile,\n"
    "stopMonitoring and fetchAnalysisData). Every fetch takes a fresh sweep of the modem.";

// Kept apart from the description because the parser prints that above the option list, and this
// text belongs below it. It repeats the order in which parse() looks for user and password, so the
// two must change together.
const char epilogue[] =
    "\n"
    "Credentials:\n"
    "  The user is --user, else $AMBRELIX_SIM_USER, else \"demo\". The password is the first line of\n"
    "  --password-file, else $AMBRELIX_SIM_PASSWORD; with neither, a random one is made and printed\n"
    "  once. There is no password option: the command line is visible to every user of the machine.\n"
    "\n"
    "Output on stdout, one line each, the last when the server is ready:\n"
    "  user: NAME\n"
    "  password: PASSWORD            (only when generated)\n"
    "  listening on http(s)://ADDRESS:PORT\n"
    "\n"
    "Reserved modem addresses:\n"
    "  10.253.0.0/16  a troubled drop: a suck-out and ingress within 573-633 MHz (the chart's default\n"
    "                 window), with WARNING and ALERT points\n"
    "  10.254.0.0/16  unreachable: startMonitoring fails with\n"
    "                 Application.SpectrumAnalyzer.ModemUnreachable\n"
    "  10.255.0.0/16  the monitor loses its lock after --lock-loss-after sweeps; from then on\n"
    "                 fetchAnalysisData fails with Application.SpectrumAnalyzer.LockUnavailable\n"
    "  Any other IPv4 or IPv6 address of a host is a modem whose spectrum follows from its address:\n"
    "  the channel line-up from its /24, level and tilt from the whole address, some with a suck-out or\n"
    "  ingress. Not modems: 0.0.0.0/8, 127.0.0.0/8, 224.0.0.0/3, ::, ::1, multicast\n"
    "  (Application.SpectrumAnalyzer.InvalidAddress).\n"
    "\n"
    "Faults on purpose (AMF POSTs are counted from 1; \"every N\" hits POST N, 2N, ...; the first of\n"
    "drop, HTTP 500, truncate, garbage wins). A dropped or HTTP 500 POST is not processed; a truncated\n"
    "or garbage reply belongs to a processed POST. The status address is never affected.\n";

// One row of the range check in parse(): the option to read, the inclusive bounds and where the
// value goes. The pointers refer to locals of parse(), so a row must not outlive that call.
struct Number {
    const QCommandLineOption* option;
    qint64 min;
    qint64 max;
    qint64* target;
};

} // namespace

SimOptions::Parsed SimOptions::parse(const QStringList& arguments, const QProcessEnvironment& environment) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    // Makes "-port 8080" mean the same as "--port 8080". By default the parser would read it as
    // the short options p, o, r and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption listen(
        QStringLiteral("listen"),
        QStringLiteral("Loopback address to listen on (default 127.0.0.1; also ::1 "
                       "or localhost)."),
        QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 (the default) picks a free one."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption tlsCert(
        QStringLiteral("tls-cert"), QStringLiteral("Serve HTTPS with this PEM certificate (then any chain)."),
        QStringLiteral("FILE"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"),
                                    QStringLiteral("The unencrypted PEM private key of --tls-cert."),
                                    QStringLiteral("FILE"));
    // No default value here: the environment comes between the option and the built-in name, so
    // the choice is made further down.
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The user name to accept."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("Read the password from the first line of FILE."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption latency(QStringLiteral("latency-ms"),
                                     QStringLiteral("Hold every AMF POST back N ms before answering it."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dropEvery(
        QStringLiteral("drop-every"),
        QStringLiteral("Close the connection of every Nth AMF POST unanswered."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption http500Every(
        QStringLiteral("http500-every"),
        QStringLiteral("Answer every Nth AMF POST with HTTP 500 and an HTML page."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption truncateEvery(QStringLiteral("truncate-every"),
                                           QStringLiteral("Send only the first half of every Nth AMF reply."),
                                           QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption garbageEvery(
        QStringLiteral("garbage-every"),
        QStringLiteral("Send bytes that are no AMF packet for every Nth AMF reply."), QStringLiteral("N"),
        QStringLiteral("0"));
    // Help text and default value both come from DefaultLockLossAfter, so they cannot drift apart.
    const QCommandLineOption lockLoss(
        QStringLiteral("lock-loss-after"),
        QStringLiteral("Sweeps a 10.255.x.x modem makes before its monitor loses the lock (default %1; 0: "
                       "the first fetch fails).")
            .arg(DefaultLockLossAfter),
        QStringLiteral("N"), QString::number(DefaultLockLossAfter));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Varies every modem's spectrum (default 0); the same seed gives "
                       "the same spectra."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("Log each message on stderr (never a body or a password)."));
    // An option left out of this list would be refused by parse() as unknown.
    parser.addOptions({help, listen, port, tlsCert, tlsKey, user, passwordFile, latency, dropEvery,
                       http500Every, truncateEvery, garbageEvery, lockLoss, seed, verbose});

    // parse() reports a failure to its caller, where process() would print a message and end the
    // program.
    if (!parser.parse(arguments))
        return Error{parser.errorText()};
    // Help comes before the checks on values, so "--help --port abc" still shows the help.
    if (parser.isSet(help))
        return Help{parser.helpText() + QString::fromLatin1(epilogue)};
    if (!parser.positionalArguments().isEmpty())
        return Error{QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first())};

    SimOptions options;
    const QString address = parser.value(listen);
    if (address == QLatin1String("localhost"))
        options.listen = QHostAddress(QHostAddress::LocalHost);
    else if (!options.listen.setAddress(address))
        return Error{QStringLiteral("--listen: '%1' is not an IP address").arg(address)};
    if (!options.listen.isLoopback())
        return Error{
            QStringLiteral("--listen: %1 is not a loopback address; the simulator serves this machine only")
                .arg(address)};

    qint64 portValue = 0, latencyValue = 0, drop = 0, http500 = 0, truncate = 0, garbage = 0,
           lockLossValue = 0;
    // Each upper bound fits the type the value is cast to below. Without the bound, port 70000
    // would become 4464 in a quint16.
    const Number numbers[] = {
        {&port, 0, 65535, &portValue},
        {&latency, 0, 600000, &latencyValue},
        {&dropEvery, 0, std::numeric_limits<int>::max(), &drop},
        {&http500Every, 0, std::numeric_limits<int>::max(), &http500},
        {&truncateEvery, 0, std::numeric_limits<int>::max(), &truncate},
        {&garbageEvery, 0, std::numeric_limits<int>::max(), &garbage},
        {&lockLoss, 0, std::numeric_limits<int>::max(), &lockLossValue},
    };
    // Options that were not given pass through here too, with their default text, so no isSet()
    // test is needed.
    for (const Number& number : numbers) {
        bool ok = false;
        const qint64 value = parser.value(*number.option).toLongLong(&ok);
        // ok is false for text that is no number, for an empty value and for one too large for
        // qint64. The bounds themselves are accepted.
        if (!ok || value < number.min || value > number.max)
            return Error{QStringLiteral("--%1 takes a whole number from %2 to %3")
                             .arg(number.option->names().constLast())
                             .arg(number.min)
                             .arg(number.max)};
        *number.target = value;
    }
    options.port = quint16(portValue);
    // Filled by position: latency, drop, HTTP 500, truncate, garbage. All five are ints, so the
    // compiler would not notice two of them swapped.
    options.faults = {int(latencyValue), int(drop), int(http500), int(truncate), int(garbage)};
    options.lockLossAfter = int(lockLossValue);
    // Parsed outside the table because a seed may use the full quint64 range, which the table's
    // qint64 cannot hold.
    bool seedOk = false;
    options.seed = parser.value(seed).toULongLong(&seedOk);
    if (!seedOk)
        return Error{QStringLiteral("--seed takes a whole number from 0 to %1")
                         .arg(std::numeric_limits<quint64>::max())};
    options.verbose = parser.isSet(verbose);

    options.tlsCertificate = parser.value(tlsCert);
    options.tlsKey = parser.value(tlsKey);
    // Compares emptiness, so both or neither pass. An option given with an empty value counts as
    // not given.
    if (options.tlsCertificate.isEmpty() != options.tlsKey.isEmpty())
        return Error{QStringLiteral("--tls-cert and --tls-key go together")};

    // The first source that is set wins, even when it is empty. An empty --user or environment
    // variable is therefore refused below and does not fall back to the default user.
    options.user = parser.isSet(user) ? parser.value(user)
                   : environment.contains(QLatin1String(UserVariable))
                       ? environment.value(QLatin1String(UserVariable))
                       : QString::fromLatin1(DefaultUser);
    if (options.user.isEmpty() || options.user.contains(u':'))
        return Error{QStringLiteral("the user name must be non-empty and without ':'")};

    // Once the option is given, the file decides: an unreadable file or an empty first line is an
    // error, and the environment is not consulted.
    if (parser.isSet(passwordFile)) {
        QFile file(parser.value(passwordFile));
        if (!file.open(QIODevice::ReadOnly))
            return Error{QStringLiteral("--password-file: cannot read %1: %2")
                             .arg(file.fileName(), file.errorString())};
        // At most 4096 bytes are read, however large the file. split() returns at least one item
        // even for an empty file, so constFirst() has something to return.
        const QByteArray line = file.read(4096).split('\n').constFirst();
        // Drops the carriage return of a Windows line ending, so "abc\r\n" gives "abc". Spaces
        // stay part of the password.
        options.password = QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line);
        if (options.password.isEmpty())
            return Error{
                QStringLiteral("--password-file: the first line of %1 is empty").arg(file.fileName())};
    } else if (const QString fromEnvironment = environment.value(QLatin1String(PasswordVariable));
               !fromEnvironment.isEmpty()) {
        options.password = fromEnvironment;
    } else {
        // Reached also when the environment variable is set but empty, unlike the user's. The flag
        // tells the caller that nobody knows this password yet.
        options.password = Credentials::generatePassword();
        options.passwordGenerated = true;
    }
    return options;
}

} // namespace sim
