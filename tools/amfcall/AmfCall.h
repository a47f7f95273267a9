#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

namespace remoting {
class AsyncToken;
class ChannelSet;
} // namespace remoting

// Runs one remoting command of amfcall against an endpoint and prints its outcome as JSON on stdout.
// Exit codes: 0 result, 1 fault, 2 bad input.
class AmfCall {
public:
    static constexpr qint64 DefaultMaxReplyBytes = qint64(64) * 1024 * 1024;

    struct Options {
        QString endpoint;
        QString channelId;
        QString user;
        QStringList caFiles;
        int timeoutMs = 120000;
        qint64 maxReplyBytes = DefaultMaxReplyBytes;
    };

    explicit AmfCall(Options options);

    int ping();
    int login();
    int call(const QString& destination, const QString& operation, const QVariantList& arguments);

private:
    bool prepare();
    // Waits for the token's outcome; prints it unless it is a result and quiet is set.
    int await(const std::shared_ptr<remoting::AsyncToken>& token, bool quietOnResult = false);
    // Logs in with --user and the password; empty when signed in, else the exit code.
    std::optional<int> signIn(bool printResult);

    Options m_options;
    std::shared_ptr<remoting::ChannelSet> m_channelSet;
};
