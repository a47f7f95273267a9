#pragma once

#include "model/RFModelCommon.h"
#include "model/TraceWork.h"
#include "utils/Constants.h"

#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace storage {
class SecretStore;
}
class LevelLimits;
class ReferenceStore;

// The one application model. Created on the first getInstance(); a second construction is refused.
class SpectrumModel : public RFModelCommon {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The averaging choices as the settings panel lists them, and the one in force.
    Q_PROPERTY(QStringList averageChoiceLabels READ averageChoiceLabels CONSTANT FINAL)
    Q_PROPERTY(int averageIndex READ averageIndex NOTIFY averageSweepsChanged FINAL)
    // The stored reference traces and the channel-level limits, read from storage on first use.
    Q_PROPERTY(ReferenceStore* references READ references CONSTANT FINAL)
    Q_PROPERTY(LevelLimits* levelLimits READ levelLimits CONSTANT FINAL)
    Q_PROPERTY(QString amplitudeUnit READ amplitudeUnit NOTIFY amplitudeUnitChanged FINAL)
    Q_PROPERTY(int amplitudeUnitIndex READ amplitudeUnitIndex NOTIFY amplitudeUnitChanged FINAL)
    Q_PROPERTY(QStringList amplitudeUnitChoices READ amplitudeUnitChoices CONSTANT FINAL)

public:
    static inline const QString TABLET = QStringLiteral("tablet");
    static inline const QString PHONE = QStringLiteral("phone");
    // Where the remembered password lives in the keychain.
    static inline const QString& PASSWORD_KEY = Constants::PASSWORD_KEY;

    // Only getInstance() makes the model: the key keeps QML from default-constructing a second one.
    struct CreationKey {
        explicit CreationKey() = default;
    };
    explicit SpectrumModel(CreationKey);
    ~SpectrumModel() override;

    static SpectrumModel* getInstance();
    static SpectrumModel* create(QQmlEngine*, QJSEngine*);
    // A model of one view's own beside the application's (a recording played back): never the
    // instance, it stores nothing; it shares the instance's references and limits and follows its
    // amplitude unit.
    static SpectrumModel* createDetached(QObject* parent);
    bool isDetached() const { return m_detached; }

    // Loads the remembered server settings and credentials. The password comes from the keychain
    // later; `passwordLoaded` (when given) runs once it is in the model, with an empty one when the
    // keychain does not answer in time. Nothing waits meanwhile.
    Q_INVOKABLE void setLocalSOtoModel();
    void setLocalSOtoModel(QObject* context, std::function<void()> passwordLoaded);
    // The same, extended by the four chart-scale keys (the home screen's load).
    Q_INVOKABLE void setLocalSOtoModelWithChartSettings();

    // Averaging and the waterfall, chosen in the settings panel and remembered: only offered values
    // are taken (averaging: off, 4, 8 or 16 sweeps; the waterfall's line 0 or 1).
    static QList<int> averageChoices() { return {0, 4, 8, 16}; }
    Q_INVOKABLE void chooseAverageSweeps(int sweeps);
    static QStringList averageChoiceLabels() { return {QStringLiteral("Off"), "4", "8", "16"}; }
    int averageIndex() const { return int(averageChoices().indexOf(averageSweeps())); }
    Q_INVOKABLE void chooseAverageIndex(int index) { chooseAverageSweeps(averageChoices().value(index, -1)); }
    Q_INVOKABLE void chooseShowWaterfall(bool on);
    Q_INVOKABLE void chooseWaterfallLine(int line);
    // Loads the three (part of the home screen's load).
    void loadSweepViewSettings();

    // Remembered settings, for the screens and components: they go through the model, under the keys
    // of Constants. A write is flushed at once.
    void rememberSetting(const QString& key, const QVariant& value);
    std::optional<double> rememberedNumber(const QString& key) const;
    std::optional<bool> rememberedBoolean(const QString& key) const;
    // Writes the model's list of recent modem addresses ("pastModemIP").
    void rememberPastModemIP();

    // Whether settings are stored, so that remembering them starts ticked.
    bool hasStoredSettings() const;
    // Writes the server settings and credentials, or blank ones when `remember` is off; the
    // password goes to the keychain (or is removed from it), never to the plain store.
    void writeStoredSettings(bool remember);

    static storage::SecretStore& secretStore();

    ReferenceStore* references();
    LevelLimits* levelLimits();
    // The unit the amplitudes are labelled in: the axis caption, the setting captions and the CSV
    // header. The server sends none, so it is the user's choice, remembered; nothing is converted.
    // The choices are shown as listed; the last, "none", labels nothing (an empty unit).
    static QStringList amplitudeUnitChoices();
    static inline const QString DEFAULT_AMPLITUDE_UNIT = QStringLiteral("dBmV");
    QString amplitudeUnit() const { return m_amplitudeUnit; }
    int amplitudeUnitIndex() const;
    // Chooses the unit at `index` of the choices and remembers it; any other index changes nothing.
    Q_INVOKABLE void chooseAmplitudeUnit(int index);

    // Server settings given at launch (the desktop's command line), never a password. They go over
    // the stored ones once, when the first sign-in form has loaded those.
    struct StartupPrefill {
        std::optional<QString> host, port, userName;
        std::optional<bool> isHttps;
    };
    void setStartupPrefill(const StartupPrefill& prefill) { m_prefill = prefill; }
    // Applies the launch settings if they are still pending; true when it did.
    bool applyStartupPrefill();

    // The chart drawing the lines, for the fetches to map each new trace ahead (see TraceWork).
    TracePreparation& tracePreparation() { return m_tracePreparation; }

signals:
    void amplitudeUnitChanged();

private:
    void loadPassword(const QVariantMap& loginObject, QObject* context, std::function<void()> done);
    void noteKeychainAnswer(bool ok, const QString& error = QString());
    // The stored settings notice from the values the store refused.
    void noteRefusedSettings();
    void dropLegacyPassword();

    void setAmplitudeUnitChoice(const QString& choice);

    struct DetachedKey {};
    SpectrumModel(CreationKey, DetachedKey);

    bool m_detached = false;
    std::optional<StartupPrefill> m_prefill;
    ReferenceStore* m_references = nullptr;
    LevelLimits* m_levelLimits = nullptr;
    QString m_amplitudeUnit = DEFAULT_AMPLITUDE_UNIT;
    // Which password load is the newest: an older one's late answer must not overwrite it.
    quint64 m_passwordLoadTicket = 0;
    TracePreparation m_tracePreparation;

    static SpectrumModel* s_instance;
};
