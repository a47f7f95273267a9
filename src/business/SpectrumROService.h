#pragma once

#include "events/getData/FetchDataEvent.h"

#include <QHash>
#include <QString>

// The registry of named remote objects. It declares one, `spectrumRO`, for the spectrum destination.
class SpectrumROService {
public:
    struct Declaration {
        QString destination;
        int requestTimeoutSeconds = 0;
    };

    static inline const QString SPECTRUM_RO = QStringLiteral("spectrumRO");
    static inline const QString SPECTRUM_DESTINATION = QStringLiteral("spectrumAnalysisService");
    // Longer than a fetch asks the server to wait.
    static constexpr int REQUEST_TIMEOUT_SECONDS = 120;
    static_assert(REQUEST_TIMEOUT_SECONDS > FetchDataEvent::DRIVER_TIMEOUT);

    SpectrumROService();
    ~SpectrumROService();
    SpectrumROService(const SpectrumROService&) = delete;
    SpectrumROService& operator=(const SpectrumROService&) = delete;

    // The registry made at start-up; null before.
    static SpectrumROService* getInstance();

    const Declaration* remoteObject(const QString& name) const;

private:
    QHash<QString, Declaration> m_declarations;
};
