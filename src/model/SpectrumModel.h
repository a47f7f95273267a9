#pragma once

#include "model/RFModelCommon.h"

#include <QQmlEngine>
#include <QString>

namespace storage {
class SecretStore;
}

// The one application model. Created on the first getInstance(); a second construction is refused.
class SpectrumModel : public RFModelCommon {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static inline const QString TABLET = QStringLiteral("tablet");
    static inline const QString PHONE = QStringLiteral("phone");
    // Where the remembered password lives in the keychain.
    static inline const QString PASSWORD_KEY = QStringLiteral("loginObject/password");

    // Only getInstance() makes the model: the key keeps QML from default-constructing a second one.
    struct CreationKey {
        explicit CreationKey() = default;
    };
    explicit SpectrumModel(CreationKey);
    ~SpectrumModel() override;

    static SpectrumModel* getInstance();
    static SpectrumModel* create(QQmlEngine*, QJSEngine*);

    // Loads the remembered server settings and credentials.
    Q_INVOKABLE void setLocalSOtoModel();
    // The same, extended by the four chart-scale keys (the home screen's load).
    Q_INVOKABLE void setLocalSOtoModelWithChartSettings();

    static storage::SecretStore& secretStore();

private:
    void loadPassword(const QVariantMap& loginObject);

    static SpectrumModel* s_instance;
};
