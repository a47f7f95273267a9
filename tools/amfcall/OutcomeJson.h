#pragma once

#include <QJsonObject>

namespace remoting {
class FaultEvent;
class ResultEvent;
} // namespace remoting

// What amfcall prints: {"result": value} or {"fault": {"faultCode", "faultString", "faultDetail",
// "rootCause"}}, values as amf::toJson renders them.
class OutcomeJson {
public:
    OutcomeJson() = delete;

    static QJsonObject fromResult(const remoting::ResultEvent& event);
    static QJsonObject fromFault(const remoting::FaultEvent& event);
};
