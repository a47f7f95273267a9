#pragma once

#include "commands/BaseCommand.h"

#include <QString>
#include <memory>

class SpectrumDelegate;

// Brings monitoring back after the server lost the session (a restart, an expired session): a fetch
// refused with "Client.Authentication" (or as a duplicate session) signs in again once with the credentials
// the session keeps in memory, quietly (no sign-in form, no stored settings, no navigation), and then gives
// every line that is on a start of its own, so polling goes on. A line on the same modem as line A shares
// line A's start. When the second login fails, every line that is on fails as a start does: its alert, and
// the line goes off.
//
// While the session is being restored no line is polled: the lines' started flags are cleared, and the
// login waits until the fetches still on the wire have ended, so that a late reply cannot put the
// channel back on a session the new login does not cover. The monitoring session keeps that state.
class ReLoginCommand : public BaseCommand {
public:
    static inline const QString AUTHENTICATION_FAULT = QStringLiteral("Client.Authentication");
    // The server gave this client's id to another session: this one is as good as lost.
    static inline const QString DUPLICATE_SESSION_FAULT =
        QStringLiteral("Server.Processing.DuplicateSessionDetected");
    // A fault that says the server no longer knows this client's session.
    static bool meansSessionLost(const QString& faultCode) {
        return faultCode == AUTHENTICATION_FAULT || faultCode == DUPLICATE_SESSION_FAULT;
    }

    ReLoginCommand();
    ~ReLoginCommand() override;

    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
    void fault(const RemoteFault& info) override;

private:
    void restartLines();
    void failLines(const RemoteFault& info);
    SpectrumDelegate& delegate();

    std::unique_ptr<SpectrumDelegate> m_delegate;
};
