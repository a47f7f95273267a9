/*
 * Scans the headers in arrival order; an absent header and an empty one look alike.
 */
#include "RecordedRequest.h"

namespace testsupport {

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace testsupport
