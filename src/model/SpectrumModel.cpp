/*
 * Holds the application's settings and moves them between memory and two stores: LocalStore for
 * plain values and SecretStore for the password. Loading applies stored values through the set
 * functions, while the choose functions apply a value and also write it. The password arrives
 * through a callback, so a load can return before it is known, and a ticket keeps outdated answers
 * from being applied. One instance is created on demand and registered in a static pointer;
 * detached models sit beside it and borrow its references, limits and amplitude unit.
 */
#include "model/SpectrumModel.h"

#include "model/LevelLimits.h"
#include "model/ReferenceStore.h"
#include "storage/LocalStore.h"
#include "storage/SecretStore.h"
#include "utils/Constants.h"

#include <QPointer>
#include <stdexcept>

// Set by the public constructor and cleared by the destructor of that same object.
SpectrumModel* SpectrumModel::s_instance = nullptr;

// The check comes before the assignment, so a refused second construction leaves the registered
// instance in place; the destructor does not run for an object whose constructor threw.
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

// Leaves the static pointer alone, so any number of these can exist. Calling getInstance() creates
// the application's model first if there is none yet.
SpectrumModel::SpectrumModel(CreationKey, DetachedKey) : m_detached(true) {
    m_itemTitles = getInstance()->m_itemTitles;
}

SpectrumModel* SpectrumModel::createDetached(QObject* parent) {
    SpectrumModel* app = getInstance();
    auto* model = new SpectrumModel(CreationKey{}, DetachedKey{});
    model->setParent(parent);
    model->m_amplitudeUnit = app->m_amplitudeUnit;
    // The signal reports only later changes, hence the copy of the current unit just before. With
    // the detached model as context, the connection ends when that model is destroyed and the
    // lambda cannot run on a dead object.
    connect(app, &SpectrumModel::amplitudeUnitChanged, model, [model, app] {
        model->m_amplitudeUnit = app->m_amplitudeUnit;
        emit model->amplitudeUnitChanged();
    });
    return model;
}

SpectrumModel::~SpectrumModel() {
    // A detached model going away must not unregister the application's model.
    if (s_instance == this)
        s_instance = nullptr;
}

SpectrumModel* SpectrumModel::getInstance() {
    // The constructor stores the pointer itself, so the result of new is not needed here.
    if (!s_instance)
        new SpectrumModel(CreationKey{});
    return s_instance;
}

SpectrumModel* SpectrumModel::create(QQmlEngine*, QJSEngine*) {
    SpectrumModel* model = getInstance();
    // Without this the QML engine would own the singleton it is handed and could delete it while
    // C++ code still uses the pointer.
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

// Created and loaded on the first call, so the folder is not read until something needs it. A
// detached model forwards to the instance, which keeps a single store working on the folder.
ReferenceStore* SpectrumModel::references() {
    if (m_detached)
        return getInstance()->references();
    if (!m_references) {
        m_references = new ReferenceStore(this);
        m_references->reload();
    }
    return m_references;
}

LevelLimits* SpectrumModel::levelLimits() {
    if (m_detached)
        return getInstance()->levelLimits();
    if (!m_levelLimits) {
        m_levelLimits = new LevelLimits(this);
        m_levelLimits->load();
    }
    return m_levelLimits;
}

storage::SecretStore& SpectrumModel::secretStore() {
    // Built on the first call and shared by all models, detached ones included.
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

void SpectrumModel::noteRefusedSettings() {
    // An empty list clears an earlier notice. Otherwise the keys are quoted and joined, so two
    // keys a and b read as “a”, “b” in the plural sentence.
    const QStringList keys = storage::LocalStore::instance().refusedKeys();
    if (keys.isEmpty()) {
        setStoredSettingsNotice(QString());
        return;
    }
    QStringList quoted;
    for (const QString& key : keys)
        quoted << QStringLiteral("\u201c") + key + QStringLiteral("\u201d");
    setStoredSettingsNotice((keys.size() == 1
                                 ? QStringLiteral("Not used: the stored value of %1 holds a NUL character.")
                                 : QStringLiteral("Not used: the stored values of %1 hold a NUL character."))
                                .arg(quoted.join(QStringLiteral(", "))));
}

void SpectrumModel::setLocalSOtoModel(QObject* context, std::function<void()> passwordLoaded) {
    auto& store = storage::LocalStore::instance();
    // The host is blanked first, so with none stored it ends up empty, whereas a missing port or
    // HTTPS value leaves the model's current one.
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
        noteRefusedSettings();
        // From here the callback belongs to the password load, which runs it when the keychain has
        // answered.
        loadPassword(*loginObject, context, std::move(passwordLoaded));
        return;
    }
    noteRefusedSettings();
    // Nothing to read from the keychain, but the form says now, not after the first sign-in, when
    // there is no keychain to remember the password in.
    secretStore().read(PASSWORD_KEY, this, [this](const storage::SecretStore::ReadResult& probe) {
        noteKeychainAnswer(probe.outcome != storage::SecretStore::Outcome::Unavailable);
    });
    // Without a login record there is no password to bring in, so the callback does not depend on
    // the probe's answer.
    if (passwordLoaded)
        passwordLoaded();
}

void SpectrumModel::setLocalSOtoModelWithChartSettings() {
    setLocalSOtoModel();
    auto& store = storage::LocalStore::instance();
    // A key that is missing or not a number leaves the current value, here and for the three
    // below.
    if (const auto v = store.number(Constants::HCENTER))
        setCenterFrequency(*v);
    if (const auto v = store.number(Constants::HUNIT))
        setHUnit(*v);
    if (const auto v = store.number(Constants::VCENTER))
        setVCenter(*v);
    if (const auto v = store.number(Constants::VUNIT))
        setVUnit(*v);
    loadSweepViewSettings();
}

void SpectrumModel::loadSweepViewSettings() {
    auto& store = storage::LocalStore::instance();
    // The last comparison rejects fractions: 4.5 turns into 4, which is a choice, but 4.5 is not
    // equal to 4 and the stored value is ignored.
    if (const auto v = store.number(Constants::AVERAGE_SWEEPS);
        v && averageChoices().contains(int(*v)) && *v == int(*v))
        setAverageSweeps(int(*v));
    if (const auto v = store.boolean(Constants::SHOW_WATERFALL))
        setShowWaterfall(*v);
    if (const auto v = store.number(Constants::WATERFALL_LINE); v && (*v == 0 || *v == 1))
        setWaterfallLine(int(*v));
    // A stored unit that is none of the choices (an edited file) leaves the one in use.
    if (const auto unit = store.text(Constants::AMPLITUDE_UNIT))
        setAmplitudeUnitChoice(*unit);
    // Asked again now that these keys have been read too; the result replaces the notice from the
    // earlier part of the load.
    noteRefusedSettings();
}

// A detached model drops the write, so viewing a recording does not change the user's stored
// settings through here.
void SpectrumModel::rememberSetting(const QString& key, const QVariant& value) {
    if (m_detached)
        return;
    storage::LocalStore::instance().setValue(key, value);
}

std::optional<double> SpectrumModel::rememberedNumber(const QString& key) const {
    return storage::LocalStore::instance().number(key);
}

std::optional<bool> SpectrumModel::rememberedBoolean(const QString& key) const {
    return storage::LocalStore::instance().boolean(key);
}

void SpectrumModel::rememberPastModemIP() {
    const QVariantList list = pastModemIP();
    QList<QVariantMap> records;
    records.reserve(list.size());
    // Each record is rebuilt with the address alone, as text, so other fields an entry may carry
    // are not stored.
    for (const QVariant& entry : list)
        records.append(
            QVariantMap{{Constants::MODEM_IP, entry.toMap().value(Constants::MODEM_IP).toString()}});
    storage::LocalStore::instance().setRecords(Constants::PAST_MODEM_IP, records);
}

void SpectrumModel::chooseAverageSweeps(int sweeps) {
    // Also catches a bad index from chooseAverageIndex(), which turns it into -1, a value that is
    // not among the choices.
    if (!averageChoices().contains(sweeps))
        return;
    setAverageSweeps(sweeps);
    storage::LocalStore::instance().setValue(Constants::AVERAGE_SWEEPS, sweeps);
}

void SpectrumModel::chooseShowWaterfall(bool on) {
    setShowWaterfall(on);
    storage::LocalStore::instance().setValue(Constants::SHOW_WATERFALL, on);
}

void SpectrumModel::chooseWaterfallLine(int line) {
    if (line != 0 && line != 1)
        return;
    setWaterfallLine(line);
    storage::LocalStore::instance().setValue(Constants::WATERFALL_LINE, line);
}

// The no-unit choice has to stay last: the index and the setter recognise it by its position, not
// by its text.
QStringList SpectrumModel::amplitudeUnitChoices() {
    return {QStringLiteral("dBmV"), QStringLiteral("dB\u00B5V"), QStringLiteral("dBm"), QStringLiteral("dB"),
            QStringLiteral("none")};
}

int SpectrumModel::amplitudeUnitIndex() const {
    const QStringList choices = amplitudeUnitChoices();
    // An empty unit maps to the last choice, index 4, and dBm to 2.
    return m_amplitudeUnit.isEmpty() ? int(choices.size()) - 1 : int(choices.indexOf(m_amplitudeUnit));
}

// Applies a choice without storing it, which is what loading needs; chooseAmplitudeUnit() adds the
// write. An unchanged unit sends no signal.
void SpectrumModel::setAmplitudeUnitChoice(const QString& choice) {
    const QStringList choices = amplitudeUnitChoices();
    if (!choices.contains(choice))
        return;
    const QString unit = choice == choices.last() ? QString() : choice;
    if (unit == m_amplitudeUnit)
        return;
    m_amplitudeUnit = unit;
    emit amplitudeUnitChanged();
}

void SpectrumModel::chooseAmplitudeUnit(int index) {
    const QStringList choices = amplitudeUnitChoices();
    if (index < 0 || index >= choices.size())
        return;
    setAmplitudeUnitChoice(choices[index]);
    // The choice's text is stored, not the resulting unit. For the last choice the unit is empty,
    // and an empty text would be rejected on the next load, bringing the default back.
    storage::LocalStore::instance().setValue(Constants::AMPLITUDE_UNIT, choices[index]);
}

// Success clears the notice, a failure without text shows the general message, and one with text
// shows that text after the same opening words.
void SpectrumModel::noteKeychainAnswer(bool ok, const QString& error) {
    if (ok)
        setCredentialStoreNotice(QString());
    else if (error.isEmpty())
        setCredentialStoreNotice(kKeychainUnavailable);
    else
        setCredentialStoreNotice(QStringLiteral("The password cannot be remembered on this device: ") +
                                 error);
}

void SpectrumModel::loadPassword(const QVariantMap& loginObject, QObject* context,
                                 std::function<void()> done) {
    // The answer is applied while the model lives; the caller's context decides whether it hears of it.
    QPointer<QObject> guard(context);
    // A null guard alone is ambiguous: it could mean that no context was given or that the context
    // has since been destroyed. This flag tells the two apart when the callback is due.
    const bool guarded = context != nullptr;
    // If a second load starts before the first is answered, the counter stands at 2, so the answer
    // holding ticket 1 no longer matches and leaves the password alone.
    const quint64 ticket = ++m_passwordLoadTicket;
    const QString passwordWhenAsked = password();
    secretStore().read(
        PASSWORD_KEY, this,
        [this, loginObject, guard, guarded, done, ticket, passwordWhenAsked](const auto& stored) {
            using Outcome = storage::SecretStore::Outcome;
            // A newer load, or a password typed while the keychain was silent, wins over this answer.
            const bool current = ticket == m_passwordLoadTicket && password() == passwordWhenAsked;
            const QVariant legacy = loginObject.value("password");
            const bool hasLegacy = legacy.typeId() == QMetaType::QString;
            // An edited file may hold it as a list ("a,b" unquoted) or so: it goes all the same.
            const bool anyLegacy = loginObject.contains("password");
            if (stored.outcome == Outcome::Ok) {
                noteKeychainAnswer(true);
                if (current)
                    setPassword(stored.secret);
            } else {
                // Finding no entry still proves that the keychain answered, so the notice is
                // cleared; any other failure here counts as unavailable.
                const bool keychainWorks = stored.outcome == Outcome::NotFound;
                noteKeychainAnswer(keychainWorks);
                // A password the user chose not to remember must not linger in the form.
                if (current)
                    setPassword(hasLegacy ? legacy.toString() : QString(""));
                // Older versions kept the password in the plain store: it moves to the keychain.
                if (hasLegacy && keychainWorks)
                    secretStore().write(PASSWORD_KEY, legacy.toString(), this, [this](const auto& answer) {
                        if (answer.outcome != Outcome::Ok)
                            noteKeychainAnswer(false, answer.error);
                    });
            }
            // Whatever the keychain holds, no password stays in the plain store.
            if (anyLegacy)
                dropLegacyPassword();
            // The callback runs even when the answer was outdated or failed, since the caller is
            // waiting for the end of the load; it is skipped only if the given context has died.
            if (done && (!guarded || guard))
                done();
        });
}

// Reads the record afresh instead of using the one captured when the load began, because a sign-in
// may have rewritten it while the keychain was working. It is written back only if a password was
// really removed.
void SpectrumModel::dropLegacyPassword() {
    auto& store = storage::LocalStore::instance();
    std::optional<QVariantMap> record = store.record(Constants::LOGIN_OBJECT);
    if (record && record->remove("password") > 0)
        store.setRecord(Constants::LOGIN_OBJECT, *record);
}

// Call this after the stored settings are loaded and the password load has answered. An earlier
// call would have its values overwritten by the load, and a pending answer could fill in the
// password again after it was cleared here.
bool SpectrumModel::applyStartupPrefill() {
    if (!m_prefill)
        return false;
    const StartupPrefill prefill = *m_prefill;
    // Cleared before anything is applied, so the launch values are used once and a later call
    // returns false.
    m_prefill.reset();
    // The remembered password belongs to the remembered user at the remembered host and port: it is not
    // offered to another one.
    if ((prefill.host && *prefill.host != host()) || (prefill.port && *prefill.port != port()) ||
        (prefill.userName && *prefill.userName != userName()))
        setPassword(QString());
    // The setters must follow the comparison above: set first, the host would equal the launch
    // host and the remembered password would stay.
    if (prefill.host)
        setHost(*prefill.host);
    if (prefill.port)
        setPort(*prefill.port);
    if (prefill.isHttps)
        setIsHttps(*prefill.isHttps);
    if (prefill.userName)
        setUserName(*prefill.userName);
    return true;
}

// Tests for content, not for the presence of keys, because declining to remember writes blank
// values: an empty host and an empty user name count as nothing stored.
bool SpectrumModel::hasStoredSettings() const {
    auto& store = storage::LocalStore::instance();
    const auto login = store.record(Constants::LOGIN_OBJECT);
    return !store.text(Constants::HOST).value_or(QString()).isEmpty() ||
           (login && !login->value("userName").toString().isEmpty());
}

void SpectrumModel::writeStoredSettings(bool remember) {
    auto& store = storage::LocalStore::instance();
    {
        // One sign-in's keys reach the file together, in one write.
        storage::LocalStore::Batch batch(store);
        store.setValue(Constants::HOST, remember ? host() : QString(""));
        store.setValue(Constants::PORT, remember ? port() : QString(""));
        store.setValue(Constants::IS_HTTPS, remember ? isHttps() : false);
        // The record is built anew with the user name as its only field, so the password does not
        // get into the plain store by this route.
        store.setRecord(Constants::LOGIN_OBJECT, {{"userName", remember ? userName() : QString("")}});
    }
    // Nobody waits for the keychain; its answer only sets the notice.
    const auto noted = [this](const storage::SecretStore::Answer& answer) {
        noteKeychainAnswer(answer.outcome == storage::SecretStore::Outcome::Ok);
    };
    if (remember)
        secretStore().write(PASSWORD_KEY, password(), this, noted);
    else
        secretStore().remove(PASSWORD_KEY, this, noted);
}
