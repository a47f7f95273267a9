/*
 * Starts the application in two passes over the same command line. The first pass runs under a
 * short-lived QCoreApplication: it parses the arguments, answers help and version, and turns the
 * launch options into an optional prefill and extra certificate authorities, or ends with an exit
 * code. Only when that succeeds does the second pass create the QGuiApplication, hand the prefill
 * to the SpectrumModel singleton, start Ambrelix and enter the event loop.
 */
#include "Ambrelix.h"
#include "business/ExtraCertificateAuthorities.h"
#include "business/ServerAddress.h"
#include "model/SpectrumModel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTextStream>
#include <optional>

namespace {

// These option objects serve twice: addOptions registers them, and takeLaunchSettings looks values
// up through the same objects, so a renamed option needs changing only here.
const QCommandLineOption hostOption(QStringLiteral("host"),
                                    QStringLiteral("Prefills the server host on the sign-in form."),
                                    QStringLiteral("host"));
const QCommandLineOption portOption(QStringLiteral("port"),
                                    QStringLiteral("Prefills the server port (1-65535)."),
                                    QStringLiteral("port"));
const QCommandLineOption userOption(QStringLiteral("user"),
                                    QStringLiteral("Prefills the user name (a password is never taken from "
                                                   "the command line)."),
                                    QStringLiteral("name"));
const QCommandLineOption httpsOption(QStringLiteral("https"), QStringLiteral("Prefills HTTPS as ticked."));
const QCommandLineOption caFileOption(
    QStringLiteral("ca-file"),
    QStringLiteral("Also trusts the certificate authorities in this PEM file, for this run (repeatable). "
                   "Certificates are still checked in full, host name included."),
    QStringLiteral("file"));

// The options the GUI application and its window-system plugin take for themselves. They are accepted in
// the first pass, so that a user's own options can be checked before any platform plugin loads.
void addQtOwnOptions(QCommandLineParser& parser) {
    // A value name makes the parser take the next argument as the option's value; an empty one
    // makes the option a plain flag. Without it, the "offscreen" of "-platform offscreen" would be
    // left over as a positional argument.
    const auto hidden = [](const QStringList& names, const QString& valueName = {}) {
        QCommandLineOption option(names, QString(), valueName);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        return option;
    };
    const QString value = QStringLiteral("value");
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "style",
                             "stylesheet", "session", "qmljsdebugger", "display", "name", "visual"})
        parser.addOption(hidden({QString::fromLatin1(name)}, value));
    // Flags without a value: listing one of them above would make it swallow the argument that
    // follows.
    for (const char* name : {"reverse", "testability", "nograb", "dograb", "sync"})
        parser.addOption(hidden({QString::fromLatin1(name)}));
}

void describeApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrelix"));
    QCoreApplication::setApplicationName(QStringLiteral("Ambrelix"));
    // AMBRELIX_VERSION has to be defined as a quoted string literal, since QStringLiteral works
    // only on literals.
    QCoreApplication::setApplicationVersion(QStringLiteral(AMBRELIX_VERSION));
}

void addOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Touch client for a cable-modem spectrum-analysis server: signs in, monitors one or "
                       "two modems and draws their RF spectra live."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({hostOption, portOption, userOption, httpsOption, caFileOption});
}

// Returns the exit code, so a caller can report and leave in one statement. The prefix is the
// lower-cased application name, so describeApplication must have run first: "ambrelix: --port abc:
// give a number from 1 to ...".
int refuse(const QString& message) {
    QTextStream(stderr) << QCoreApplication::applicationName().toLower() << ": " << message << '\n';
    return 1;
}

// The launch settings, checked before any window opens; an exit code when they are refused.
std::optional<int> takeLaunchSettings(const QCommandLineParser& parser,
                                      std::optional<SpectrumModel::StartupPrefill>& result) {
    SpectrumModel::StartupPrefill prefill;
    if (parser.isSet(hostOption))
        prefill.host = parser.value(hostOption).trimmed();
    if (parser.isSet(portOption)) {
        const QString port = parser.value(portOption).trimmed();
        if (!ServerAddress::isPort(port))
            return refuse(QStringLiteral("--port %1: give a number from 1 to %2")
                              .arg(port)
                              .arg(ServerAddress::HIGHEST_PORT));
        prefill.port = port;
    }
    // Taken exactly as typed, whereas host and port are trimmed.
    if (parser.isSet(userOption))
        prefill.userName = parser.value(userOption);
    if (parser.isSet(httpsOption))
        prefill.isHttps = true;
    // Files are added one by one in the order given. If the second of two cannot be read, the
    // first has already been added, but the refusal ends the run anyway.
    for (const QString& file : parser.values(caFileOption)) {
        QString error;
        const auto certificates = ExtraCertificateAuthorities::readPemFile(file, &error);
        if (!certificates)
            return refuse(QStringLiteral("--ca-file: ") + error);
        ExtraCertificateAuthorities::add(*certificates);
    }
    // With none of these four given, result stays empty and main leaves the model alone; --ca-file
    // by itself does not count as a prefill.
    if (prefill.host || prefill.port || prefill.userName || prefill.isHttps)
        result = prefill;
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    // Declared outside the block because it must outlive the probe and the parser.
    std::optional<SpectrumModel::StartupPrefill> prefill;
    // --help and --version are answered, and the options checked, before the window system is opened,
    // so they work without a display (scripts, package checks); an unknown option is refused there too.
    {
        // Qt allows one application object at a time, so this block must close, destroying the
        // probe, before QGuiApplication is constructed.
        QCoreApplication probe(argc, argv);
        describeApplication();
        QCommandLineParser parser;
        addOptions(parser);
        // Qt's own options are single-dash words ("-platform offscreen").
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        addQtOwnOptions(parser);
        // Unlike process(), parse() neither exits on an error nor acts on help and version, hence
        // the explicit checks below.
        if (!parser.parse(QCoreApplication::arguments())) {
            QTextStream(stderr) << QCoreApplication::applicationName() << ": " << parser.errorText() << '\n';
            return 1;
        }
        // showHelp and showVersion end the process themselves. They come before the settings are
        // checked, so "--help --port abc" still prints the help and exits with 0.
        if (parser.isSet(QStringLiteral("help")))
            parser.showHelp(0);
        if (parser.isSet(QStringLiteral("version")))
            parser.showVersion();
        if (const std::optional<int> refused = takeLaunchSettings(parser, prefill))
            return *refused;
    }

    QGuiApplication app(argc, argv);
    describeApplication();

    // Declared after app, so it is destroyed before it.
    Ambrelix ambrelix;
    if (prefill)
        SpectrumModel::getInstance()->setStartupPrefill(*prefill);
    if (!ambrelix.start())
        return 1;
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    // Phones and tablets give the application the whole screen.
    if (auto* window = qobject_cast<QQuickWindow*>(ambrelix.engine().rootObjects().value(0)))
        window->showFullScreen();
#endif
    return QGuiApplication::exec();
}
