/*
 * Renders the outcome of a remoting request as one JSON object on the given device. Results are
 * streamed straight through the writer, while faults are assembled as a QJsonObject and written in
 * one go.
 */
#include "OutcomeJson.h"

#include "amf/Json.h"
#include "remoting/FaultEvent.h"
#include "remoting/ResultEvent.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

bool OutcomeJson::writeResult(QIODevice& out, const remoting::ResultEvent& event) {
    amf::JsonWriter writer(&out);
    writer.write("result", event.result());
    return writer.finish();
}

bool OutcomeJson::writeFault(QIODevice& out, const remoting::FaultEvent& event) {
    const remoting::Fault& fault = event.fault();
    // A null string becomes JSON null, whereas an empty but non-null one stays "".
    auto text = [](const QString& value) { return value.isNull() ? QJsonValue() : QJsonValue(value); };
    // The texts are small; only the root cause can be large, and it is rendered linearly.
    const QByteArray rootCause = amf::JsonWriter::compact(fault.rootCause().value());
    // QJsonDocument parses only an array or object at the top level, so the value is wrapped: a
    // root cause of 5 is parsed as [5] and taken back out at index 0.
    const QJsonValue cause = QJsonDocument::fromJson("[" + rootCause + "]").array().at(0);
    const QJsonObject object{{QStringLiteral("faultCode"), text(fault.faultCode())},
                             {QStringLiteral("faultString"), text(fault.faultString())},
                             {QStringLiteral("faultDetail"), text(fault.faultDetail())},
                             {QStringLiteral("rootCause"), cause}};
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("fault"), object}}).toJson();
    return out.write(json) == json.size();
}
