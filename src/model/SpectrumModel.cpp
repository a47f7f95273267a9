#include "model/SpectrumModel.h"

#include "storage/LocalStore.h"
#include "storage/SecretStore.h"
#include "utils/Constants.h"

#include <QPointer>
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

namespace {
const QString kKeychainUnavailable =
    QStringLiteral("The password cannot be remembered on this device: the keychain is not available.");
}

void SpectrumModel::setLocalSOtoModel() {
    setLocalSOtoModel(this, {});
}

void SpectrumModel::setLocalSOtoModel(QObject* context, std::function<void()> passwordLoaded) {
    auto& store = storage::LocalStore::instance();
    setHost(QString(""));
    if (const auto host = store.text(Constants::HOST))
        setHost(*host);
    if (const auto port = store.text(Constants::PORT))
        setPort(*port);
    if (const auto https = store.boolean(Constants::IS_HTTPS))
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
    if (const auto loginObject = store.record(Constants::LOGIN_OBJECT)) {
        const QVariant user = loginObject->value("userName");
        if (user.typeId() == QMetaType::QString)
            setUserName(user.toString());
        loadPassword(*loginObject, context, std::move(passwordLoaded));
        return;
    }
    if (passwordLoaded)
        passwordLoaded();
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

void SpectrumModel::noteKeychainAnswer(bool ok, const QString& error) {
    if (ok)
        setCredentialStoreNotice(QString());
    else if (error.isEmpty())
        setCredentialStoreNotice(kKeychainUnavailable);
    else
        setCredentialStoreNotice(QStringLiteral("The password cannot be remembered on this device: ") + error);
}

void SpectrumModel::loadPassword(const QVariantMap& loginObject, QObject* context, std::function<void()> done) {
    // The answer is applied while the model lives; the caller's context decides whether it hears of it.
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    secretStore().read(PASSWORD_KEY, this, [this, loginObject, guard, guarded, done](const auto& stored) {
        using Outcome = storage::SecretStore::Outcome;
        const auto finish = [&] {
            if (done && (!guarded || guard))
                done();
        };
        if (stored.outcome == Outcome::Ok) {
            noteKeychainAnswer(true);
            setPassword(stored.secret);
            finish();
            return;
        }
        const bool keychainWorks = stored.outcome == Outcome::NotFound;
        noteKeychainAnswer(keychainWorks);
        const QVariant legacy = loginObject.value("password");
        if (legacy.typeId() != QMetaType::QString) {
            // A password the user chose not to remember must not linger in the form.
            setPassword(QString(""));
            finish();
            return;
        }
        setPassword(legacy.toString());
        // Older versions kept the password in the plain store: move it to the keychain and drop it there.
        if (keychainWorks)
            secretStore().write(PASSWORD_KEY, legacy.toString(), this, [this](const auto& answer) {
                if (answer.outcome != Outcome::Ok)
                    noteKeychainAnswer(false, answer.error);
            });
        QVariantMap cleaned = loginObject;
        cleaned.remove("password");
        storage::LocalStore::instance().setRecord(Constants::LOGIN_OBJECT, cleaned);
        finish();
    });
}

bool SpectrumModel::hasStoredSettings() const {
    auto& store = storage::LocalStore::instance();
    const auto login = store.record(Constants::LOGIN_OBJECT);
    return !store.text(Constants::HOST).value_or(QString()).isEmpty() ||
           (login && !login->value("userName").toString().isEmpty());
}

void SpectrumModel::writeStoredSettings(bool remember) {
    auto& store = storage::LocalStore::instance();
    store.setValue(Constants::HOST, remember ? host() : QString(""));
    store.setValue(Constants::PORT, remember ? port() : QString(""));
    store.setValue(Constants::IS_HTTPS, remember ? isHttps() : false);
    store.setRecord(Constants::LOGIN_OBJECT, {{"userName", remember ? userName() : QString("")}});
    // Nobody waits for the keychain; its answer only sets the notice.
    const auto noted = [this](const storage::SecretStore::Answer& answer) {
        noteKeychainAnswer(answer.outcome == storage::SecretStore::Outcome::Ok);
    };
    if (remember)
        secretStore().write(PASSWORD_KEY, password(), this, noted);
    else
        secretStore().remove(PASSWORD_KEY, this, noted);
}
