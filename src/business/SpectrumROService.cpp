/*
 * Fills a name-to-destination table on construction and publishes the instance through a static
 * pointer, which callers borrow without owning.
 */
#include "business/SpectrumROService.h"

namespace {
SpectrumROService* s_instance = nullptr;
}

SpectrumROService::SpectrumROService() {
    m_declarations.insert(SPECTRUM_RO, Declaration{SPECTRUM_DESTINATION, REQUEST_TIMEOUT_SECONDS});
    // The first instance stays published; one made while it lives serves only those who hold it
    // directly.
    if (!s_instance)
        s_instance = this;
}

SpectrumROService::~SpectrumROService() {
    if (s_instance == this)
        s_instance = nullptr;
}

SpectrumROService* SpectrumROService::getInstance() {
    return s_instance;
}

const SpectrumROService::Declaration* SpectrumROService::remoteObject(const QString& name) const {
    const auto it = m_declarations.constFind(name);
    return it == m_declarations.constEnd() ? nullptr : &*it;
}
