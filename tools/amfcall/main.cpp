/*
 * Turns the command line into one call and returns its exit status as that of the process. The
 * byte limit is checked first because decoding and the remote commands share it. Decoding then
 * branches off to DecodeCommand, while ping, login and call go through an AmfCall filled from the
 * remaining options. Bad input found here ends in usage(), which keeps stdout free for JSON.
 */
#include "AmfCall.h"
#include "DecodeCommand.h"
#include "JsonArguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {
// Shown as part of the help text and read as Latin-1, so keep it to that character set. The 64 MiB
// is written out by hand here and in the --max-bytes help, so both must follow a change of
// AmfCall::DefaultMaxReplyBytes.
const char description[] =
    "Talks to an AMF remoting endpoint, or decodes AMF bytes; prints JSON.\n"
    "\n"
    "Commands:\n"
    "  ping --endpoint URL                    connect ping\n"
    "  login --endpoint URL --user NAME       channel login\n"
    "  call DESTINATION OPERATION 'JSON-ARRAY' --endpoint URL [--user NAME]\n"
    "                                         remote call (logs in first with --user)\n"
    "  decode FILE [--amf3]                   an AMF0 packet (a whole reply body, nothing after it),\n"
    "                                         or with --amf3 bare AMF3 values; FILE - (or a pipe)\n"
    "                                         reads standard input\n"
    "\n"
    "The password comes from the environment variable AMFCALL_PASSWORD or is asked for on the\n"
    "terminal. JSON arguments: integral numbers within the AMF3 integer range go as integers, other\n"
    "numbers as doubles, objects as anonymous objects. Output: shared values are printed once, later\n"
    "references to them as {\"$ref\": N}, N counting objects, arrays and the like from 0 in the order\n"
    "they first appear in one value. Replies and decoded files above --max-bytes (default 64 MiB) are\n"
    "refused. Exit status: 0 result, 1 fault, 2 bad input.";

// Returns the exit code for bad input, so that main can report and leave in one statement.
int usage(const QCommandLineParser& parser, const QString& message) {
    QTextStream(stderr) << "amfcall: " << message << "\n\n" << parser.helpText();
    return 2;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("amfcall"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("ping, login, call or decode"));
    const QCommandLineOption endpoint(QStringLiteral("endpoint"), QStringLiteral("The AMF endpoint URL."),
                                      QStringLiteral("URL"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The user name to log in with."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption cacert(QStringLiteral("cacert"),
                                    QStringLiteral("Also trust the CA certificates in this PEM file."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption channelId(QStringLiteral("channel-id"),
                                       QStringLiteral("The channel id sent as DSEndpoint (default my-amf)."),
                                       QStringLiteral("ID"), QStringLiteral("my-amf"));
    // This default always overwrites the one in AmfCall::Options, so changing only the latter has
    // no effect here.
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Request time-out in milliseconds (default 120000)."),
                                     QStringLiteral("MS"), QStringLiteral("120000"));
    const QCommandLineOption amf3(QStringLiteral("amf3"),
                                  QStringLiteral("decode: the file holds bare AMF3 values."));
    const QCommandLineOption maxBytes(
        QStringLiteral("max-bytes"),
        QStringLiteral("Largest reply, or file to decode, in bytes (default 67108864 = 64 MiB)."),
        QStringLiteral("BYTES"), QString::number(AmfCall::DefaultMaxReplyBytes));
    parser.addOptions({endpoint, user, cacert, channelId, timeout, amf3, maxBytes});
    // Does not return for --help, an unknown option or a missing option value: the parser prints
    // its text and ends the process.
    parser.process(app);

    bool maxBytesOk = false;
    // The conversion is decimal and fails on text such as 64M or on overflow. Without the option,
    // the default string passes through the same check.
    const qint64 maxReplyBytes = parser.value(maxBytes).toLongLong(&maxBytesOk);
    if (!maxBytesOk || maxReplyBytes <= 0)
        return usage(parser, QStringLiteral("--max-bytes takes a positive number of bytes"));

    const QStringList args = parser.positionalArguments();
    // value(0) gives an empty string when there are no arguments, which ends in the last usage()
    // call.
    const QString command = args.value(0);
    if (command == QLatin1String("decode")) {
        // The count includes the command itself: "decode reply.bin" makes 2.
        if (args.size() != 2)
            return usage(parser, QStringLiteral("decode takes one FILE"));
        return DecodeCommand::run(args.at(1), parser.isSet(amf3), maxReplyBytes);
    }

    bool timeoutOk = false;
    AmfCall::Options options;
    options.endpoint = parser.value(endpoint);
    options.channelId = parser.value(channelId);
    options.user = parser.value(user);
    // Takes the file of each --cacert given, whereas value() keeps just the last one of a repeated
    // option.
    options.caFiles = parser.values(cacert);
    options.maxReplyBytes = maxReplyBytes;
    options.timeoutMs = parser.value(timeout).toInt(&timeoutOk);
    if (!timeoutOk || options.timeoutMs <= 0)
        return usage(parser, QStringLiteral("--timeout takes a positive number of milliseconds"));
    AmfCall amfCall(options);

    if (command == QLatin1String("ping") && args.size() == 1)
        return amfCall.ping();
    if (command == QLatin1String("login") && args.size() == 1)
        return amfCall.login();
    if (command == QLatin1String("call")) {
        // Four are the command, destination, operation and JSON array; the shell must pass the
        // array as one argument, hence the quotes in the help.
        if (args.size() != 4)
            return usage(parser, QStringLiteral("call takes DESTINATION OPERATION 'JSON-ARRAY'"));
        QString error;
        const std::optional<QVariantList> arguments = JsonArguments::parse(args.at(3), &error);
        // Tests whether parsing succeeded, not whether the list has elements: [] is a valid call
        // without arguments.
        if (!arguments)
            return usage(parser, error);
        return amfCall.call(args.at(1), args.at(2), *arguments);
    }
    // Also reached by ping or login with extra arguments, so the message shows the whole list and
    // not just the command.
    return usage(parser, command.isEmpty()
                             ? QStringLiteral("no command given")
                             : QStringLiteral("unknown command or arguments: %1").arg(args.join(u' ')));
}
