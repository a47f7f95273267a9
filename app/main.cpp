#include "Ambrelix.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

namespace {

void describeApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrelix"));
    QCoreApplication::setApplicationName(QStringLiteral("Ambrelix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(AMBRELIX_VERSION));
}

void addOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Touch client for a cable-modem spectrum-analysis server: signs in, monitors one or "
                       "two modems and draws their RF spectra live."));
    parser.addHelpOption();
    parser.addVersionOption();
}

} // namespace

int main(int argc, char* argv[]) {
    // --help and --version are answered before the window system is opened, so they work without a
    // display (scripts, package checks). Qt's own options (-platform, ...) are only known once the GUI
    // application exists, so this first pass ignores what it does not know.
    {
        QCoreApplication probe(argc, argv);
        describeApplication();
        QCommandLineParser parser;
        addOptions(parser);
        parser.parse(QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("help")))
            parser.showHelp(0);
        if (parser.isSet(QStringLiteral("version")))
            parser.showVersion();
    }

    QGuiApplication app(argc, argv);
    describeApplication();
    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);

    Ambrelix ambrelix;
    if (!ambrelix.start())
        return 1;
    return QGuiApplication::exec();
}
