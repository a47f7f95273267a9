#include "OutcomeJson.h"

#include "amf/Json.h"
#include "remoting/FaultEvent.h"
#include "remoting/ResultEvent.h"

QJsonObject OutcomeJson::fromResult(const remoting::ResultEvent& event) {
    return {{QStringLiteral("result"), amf::toJson(event.result())}};
}

QJsonObject OutcomeJson::fromFault(const remoting::FaultEvent& event) {
    const remoting::Fault& fault = event.fault();
    auto text = [](const QString& value) { return value.isNull() ? QJsonValue() : QJsonValue(value); };
    QJsonObject object{{QStringLiteral("faultCode"), text(fault.faultCode())},
                       {QStringLiteral("faultString"), text(fault.faultString())},
                       {QStringLiteral("faultDetail"), text(fault.faultDetail())},
                       {QStringLiteral("rootCause"), amf::toJson(fault.rootCause().value())}};
    return {{QStringLiteral("fault"), object}};
}
