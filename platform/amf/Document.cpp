/*
 * Fills index 0 of both tables, so real entries start at 1.
 */
#include "amf/Document.h"

namespace amf {

Document::Document() {
    strings_.push_back(QString(QLatin1String("")));
    detail::TraitsRecord anonymous;
    anonymous.traits.dynamic = true;
    traits_.push_back(std::move(anonymous));
}

} // namespace amf
