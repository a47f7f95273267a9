#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

// What the recorded-reply server does with one request: answer (now, later or when released)
// or drop the connection without a word.
struct ScriptedReply {
    enum class Action { Respond, Drop, Hold };

    Action action = Action::Respond;
    int status = 200;
    QByteArray contentType = "application/x-amf";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;

    static ScriptedReply amf(const QByteArray& body);
    // One whole recorded reply body of the Java server fixtures, e.g. "ping-ack-small.amf".
    static ScriptedReply fixture(const QString& fileName);
    static ScriptedReply httpStatus(int code, const QByteArray& body = QByteArray());
    static ScriptedReply drop();

    ScriptedReply& withHeader(const QByteArray& name, const QByteArray& value);
    ScriptedReply& withContentType(const QByteArray& type);
    ScriptedReply& withDelay(int ms);
    // Kept back until RecordedReplyServer::release() is called for its request.
    ScriptedReply& held();
};

} // namespace testsupport
