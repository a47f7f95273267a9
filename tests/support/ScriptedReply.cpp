/*
 * Builds the replies that tests queue on the server. The static functions start from the default
 * reply, status 200 with the AMF content type, and change only what differs; the others modify the
 * object in place and return it, so calls can be chained.
 */
#include "ScriptedReply.h"

#include "TestFixtures.h"

namespace testsupport {

ScriptedReply ScriptedReply::amf(const QByteArray& body) {
    ScriptedReply reply;
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::fixture(const QString& fileName) {
    return amf(TestFixtures::javaServerReply(fileName));
}

ScriptedReply ScriptedReply::httpStatus(int code, const QByteArray& body) {
    ScriptedReply reply;
    reply.status = code;
    reply.contentType = "text/html";
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::drop() {
    ScriptedReply reply;
    reply.action = Action::Drop;
    return reply;
}

ScriptedReply& ScriptedReply::withHeader(const QByteArray& name, const QByteArray& value) {
    headers.append({name, value});
    return *this;
}

ScriptedReply& ScriptedReply::withContentType(const QByteArray& type) {
    // An empty type makes the connection leave out the Content-Type line.
    contentType = type;
    return *this;
}

ScriptedReply& ScriptedReply::withDelay(int ms) {
    delayMs = ms;
    return *this;
}

ScriptedReply& ScriptedReply::held() {
    // This replaces the action only; a delay set earlier stays stored but is not applied when the
    // reply is released.
    action = Action::Hold;
    return *this;
}

} // namespace testsupport
