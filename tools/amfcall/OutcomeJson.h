#pragma once

class QIODevice;

namespace remoting {
class FaultEvent;
class ResultEvent;
} // namespace remoting

// What amfcall prints: {"result": value} or {"fault": {"faultCode", "faultDetail", "faultString",
// "rootCause"}}, values as amf::JsonWriter renders them (shared values once, then {"$ref": N}),
// streamed so that a large result never exists twice in memory.
class OutcomeJson {
public:
    OutcomeJson() = delete;

    // False when the output refused bytes.
    static bool writeResult(QIODevice& out, const remoting::ResultEvent& event);
    static bool writeFault(QIODevice& out, const remoting::FaultEvent& event);
};
