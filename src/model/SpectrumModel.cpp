#include "model/SpectrumModel.h"

#include "storage/LocalStore.h"
#include "storage/SecretStore.h"
#include "utils/Constants.h"

#include <stdexcept>

SpectrumModel* SpectrumModel::s_instance = nullptr;

SpectrumModel::SpectrumModel(CreationKey) {
    if (s_instance)
        throw std::logic_error("Only one SpectrumModel instance should be instantiated");
    s_instance = this;
    m_itemTitles = {{"hUnit", "H. Unit"},
                    {"centerFrequency", "H. Center"},
                    {"vUnit", "V. Unit"},
                    {"vCenter", "V. Center"},
                    {"refreshTime", "Refresh Time"}};
}

SpectrumModel::~SpectrumModel() {
    if (s_instance == this)
        s_instance = nullptr;
}

SpectrumModel* SpectrumModel::getInstance() {
    if (!s_instance)
        new SpectrumModel(CreationKey{});
    return s_instance;
}

SpectrumModel* SpectrumModel::create(QQmlEngine*, QJSEngine*) {
    SpectrumModel* model = getInstance();
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

storage::SecretStore& SpectrumModel::secretStore() {
    static storage::SecretStore store(QStringLiteral("Ambrelix"));
    return store;
}

void SpectrumModel::setLocalSOtoModel() {
    auto& store = storage::LocalStore::instance();
    setHost(QString(""));
    if (const auto host = store.text("host"))
        setHost(*host);
    if (const auto port = store.text("port"))
        setPort(*port);
    if (const auto loginObject = store.record("loginObject")) {
        const QVariant user = loginObject->value("userName");
        if (user.typeId() == QMetaType::QString)
            setUserName(user.toString());
        loadPassword(*loginObject);
    }
    if (const auto https = store.boolean("isHttps"))
        setIsHttps(*https);
    // A stored list is cleaned as it comes in: entries without a text address are dropped and at most
    // the newest ten kept. A value that is no list at all is ignored like any value of the wrong type.
    if (const auto records = store.records(Constants::PAST_MODEM_IP, {Constants::MODEM_IP})) {
        QVariantList list;
        for (const QVariantMap& rec : *records) {
            const QVariant ip = rec.value(Constants::MODEM_IP);
            if (ip.typeId() == QMetaType::QString && list.size() < Constants::PAST_MODEM_IP_LIMIT)
                list.append(QVariantMap{{Constants::MODEM_IP, ip.toString()}});
        }
        setPastModemIP(list);
    }
}

void SpectrumModel::setLocalSOtoModelWithChartSettings() {
    setLocalSOtoModel();
    auto& store = storage::LocalStore::instance();
    if (const auto v = store.number(Constants::HCENTER))
        setCenterFrequency(*v);
    if (const auto v = store.number(Constants::HUNIT))
        setHUnit(*v);
    if (const auto v = store.number(Constants::VCENTER))
        setVCenter(*v);
    if (const auto v = store.number(Constants::VUNIT))
        setVUnit(*v);
}

void SpectrumModel::loadPassword(const QVariantMap& loginObject) {
    auto& vault = secretStore();
    const auto stored = vault.read(PASSWORD_KEY);
    if (stored.outcome == storage::SecretStore::Outcome::Ok) {
        setCredentialStoreNotice(QString());
        setPassword(stored.secret);
        return;
    }
    const bool keychainWorks = stored.outcome == storage::SecretStore::Outcome::NotFound;
    setCredentialStoreNotice(keychainWorks ? QString()
                                           : QStringLiteral("The password cannot be remembered on this "
                                                            "device: the keychain is not available."));
    const QVariant legacy = loginObject.value("password");
    if (legacy.typeId() != QMetaType::QString) {
        // A password the user chose not to remember must not linger in the form.
        setPassword(QString(""));
        return;
    }
    setPassword(legacy.toString());
    // Older versions kept the password in the plain store: move it to the keychain and drop it there.
    if (keychainWorks && vault.write(PASSWORD_KEY, legacy.toString()) != storage::SecretStore::Outcome::Ok)
        setCredentialStoreNotice(QStringLiteral("The password cannot be remembered on this device: ") +
                                 vault.lastError());
    QVariantMap cleaned = loginObject;
    cleaned.remove("password");
    storage::LocalStore::instance().setRecord("loginObject", cleaned);
}
