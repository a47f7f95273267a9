/*
 * Turns the result or fault callback of one remoting call into a value that a test can check after
 * waiting, and puts that value into words for failure messages.
 */
#include "Outcome.h"

#include "amf/Json.h"
#include "remoting/AsyncToken.h"
#include "remoting/FaultEvent.h"
#include "remoting/Responder.h"
#include "remoting/ResultEvent.h"

#include <QJsonDocument>
#include <QTest>

namespace simtest {

QString Outcome::describe() const {
    if (!arrived)
        return QStringLiteral("no outcome in time");
    if (isFault)
        return fault.toString();
    // QJsonDocument holds an object or array at the top, so a bare value is wrapped under "r".
    return QStringLiteral("result ") +
           QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("r"), amf::toJson(result)}})
                                 .toJson(QJsonDocument::Compact))
               .left(300);
}

Outcome awaitOutcome(const std::shared_ptr<remoting::AsyncToken>& token, int timeoutMs) {
    // Both callbacks share ownership, so a reply that comes after the time-out still writes to
    // live memory.
    auto outcome = std::make_shared<Outcome>();
    if (!token)
        return *outcome;
    token->addResponder(remoting::Responder::create(
        [outcome](const remoting::ResultEvent& event) {
            outcome->arrived = true;
            outcome->result = event.result();
            outcome->document = event.document();
        },
        [outcome](const remoting::FaultEvent& event) {
            outcome->arrived = true;
            outcome->isFault = true;
            outcome->fault = event.fault();
        }));
    if (!QTest::qWaitFor([&] { return outcome->arrived; }, timeoutMs))
        return Outcome(); // not arrived
    return *outcome;
}

} // namespace simtest
