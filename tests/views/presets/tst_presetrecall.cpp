// Recalling a preset on a home screen's controls, as the user would: each changed scale setting chosen
// once on its control (one bus announcement each, so one profile update per line), unchanged ones left
// alone, each line on in the preset submitted as the address pop-up does, each line off switched off.
#include "bus/EventBus.h"
#include "components/elements/CenterFreqlItem.h"
#include "components/elements/HunitItem.h"
#include "components/elements/ModemItemInput.h"
#include "components/elements/SettingValueLists.h"
#include "components/elements/VCenterItem.h"
#include "components/elements/VUnitItem.h"
#include "events/FreqChangedEvent.h"
#include "events/HUnitChangedEvent.h"
#include "events/ModemItemEvent.h"
#include "events/VCenterChangedEvent.h"
#include "events/VUnitChangedEvent.h"
#include "model/PresetBook.h"
#include "model/SpectrumModel.h"
#include "storage/LocalStore.h"
#include "views/HomeViewHelper.h"
#include "views/PresetRecall.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstPresetRecall : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<HomeViewHelper> m_home;
    std::unique_ptr<HunitItem> m_hUnit;
    std::unique_ptr<CenterFreqlItem> m_center;
    std::unique_ptr<VUnitItem> m_vUnit;
    std::unique_ptr<VCenterItem> m_vCenter;
    std::unique_ptr<ModemItemInput> m_lines[2];
    QStringList m_events; // what reached the bus, in order

    void listen(const QString& type) {
        bus::EventBus::instance().addEventListener(type, this, [this, type](const bus::EventPtr& e) {
            if (const auto* m = dynamic_cast<const ModemItemEvent*>(e.get()))
                m_events << QStringLiteral("%1 %2 %3").arg(type).arg(m->lineIdx).arg(m->ip);
            else
                m_events << type;
        });
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        storage::LocalStore::instance().setFileName(m_dir.filePath("settings.ini"));
        PresetBook::getInstance()->load();
        SpectrumModel* model = SpectrumModel::getInstance();
        model->setModemAOption(new ModemOptionsVO(ModemOptionsVO::MODEM_A));
        model->setModemBOption(new ModemOptionsVO(ModemOptionsVO::MODEM_B));
        m_home = std::make_unique<HomeViewHelper>();
        m_hUnit = std::make_unique<HunitItem>();
        m_center = std::make_unique<CenterFreqlItem>();
        m_vUnit = std::make_unique<VUnitItem>();
        m_vCenter = std::make_unique<VCenterItem>();
        m_hUnit->setDataProvider(SettingValueLists::hUnit());
        m_center->setDataProvider(SettingValueLists::centerFrequency());
        m_vUnit->setDataProvider(SettingValueLists::vUnit());
        m_vCenter->setDataProvider(SettingValueLists::vCenter());
        for (IconLabelCallout* c :
             {static_cast<IconLabelCallout*>(m_hUnit.get()), static_cast<IconLabelCallout*>(m_center.get()),
              static_cast<IconLabelCallout*>(m_vUnit.get()), static_cast<IconLabelCallout*>(m_vCenter.get())})
            c->setAppModel(model);
        for (int line = 0; line < 2; ++line) {
            m_lines[line] = std::make_unique<ModemItemInput>();
            m_lines[line]->setLineIdx(line);
            m_lines[line]->setAppModel(model);
        }
        m_home->setHUnitInput(m_hUnit.get());
        m_home->setCenterInput(m_center.get());
        m_home->setVUnitInput(m_vUnit.get());
        m_home->setVCenterInput(m_vCenter.get());
        m_home->setModemA(m_lines[0].get());
        m_home->setModemB(m_lines[1].get());
        for (const QString& t :
             {HUnitChangedEvent::EVENT_TYPE, FreqChangedEvent::EVENT_TYPE, VUnitChangedEvent::EVENT_TYPE,
              VCenterChangedEvent::EVENT_TYPE, ModemItemEvent::ON_SHOW_MODEM, ModemItemEvent::STOP_MONITOR})
            listen(t);
    }

    void saveThenRecall() {
        SpectrumModel* model = SpectrumModel::getInstance();
        PresetRecall recall;
        recall.setHome(m_home.get());
        // The set-up to keep: line A on 10.0.0.7, line B off with an address typed, channels shown.
        m_hUnit->chooseIndex(m_hUnit->lookupIndex(12));
        m_lines[0]->setIp(QStringLiteral("10.0.0.7"));
        m_lines[0]->goSubmitIP();
        m_home->setShowChannels(true);
        model->chooseAverageSweeps(8);
        model->modemBOption()->setIp(QStringLiteral("10.0.0.9"));
        QVERIFY(recall.saveCurrent(QStringLiteral("Node 7")));
        const ChartPreset kept = *PresetBook::getInstance()->preset(QStringLiteral("Node 7"));
        QCOMPARE(kept.hUnit, 12.0);
        QCOMPARE(kept.centerFrequency, model->centerFrequency());
        QVERIFY(kept.isTurnOn[0] && !kept.isTurnOn[1]);
        QCOMPARE(kept.ip[0], QStringLiteral("10.0.0.7"));
        QCOMPARE(kept.ip[1], QStringLiteral("10.0.0.9"));
        QVERIFY(kept.showChannels);
        QCOMPARE(kept.averaging, std::optional<double>(8));

        // Elsewhere now: another scale, line A off, line B on another modem, no channels.
        m_hUnit->chooseIndex(m_hUnit->lookupIndex(6));
        m_vUnit->chooseIndex(m_vUnit->lookupIndex(1));
        m_lines[0]->onChecked(false);
        m_lines[1]->setIp(QStringLiteral("10.0.0.20"));
        m_lines[1]->goSubmitIP();
        m_home->setShowChannels(false);
        model->chooseAverageSweeps(0);
        m_events.clear();

        QVERIFY(recall.recall(QStringLiteral("Node 7")));
        QCOMPARE(recall.message(), QString());
        // The two changed settings once each, nothing for the unchanged centres; line A submitted,
        // line B switched off on the modem it ran.
        QCOMPARE(m_events, (QStringList{HUnitChangedEvent::EVENT_TYPE, VUnitChangedEvent::EVENT_TYPE,
                                        ModemItemEvent::ON_SHOW_MODEM + " 0 10.0.0.7",
                                        ModemItemEvent::STOP_MONITOR + " 1 10.0.0.20"}));
        QCOMPARE(model->hUnit(), 12.0);
        QCOMPARE(model->vUnit(), kept.vUnit);
        QCOMPARE(m_hUnit->value(), 12.0);
        QVERIFY(model->modemAOption()->isTurnOn());
        QCOMPARE(model->modemAOption()->ip(), QStringLiteral("10.0.0.7"));
        QVERIFY(!model->modemBOption()->isTurnOn());
        QCOMPARE(m_lines[1]->ip(), QStringLiteral("10.0.0.9"));
        QVERIFY(m_home->showChannels());
        QCOMPARE(model->averageSweeps(), 8);

        // Recalled again, nothing differs: nothing is announced, the running line is not restarted.
        m_events.clear();
        QVERIFY(recall.recall(QStringLiteral("Node 7")));
        QCOMPARE(m_events, QStringList());
    }

    // A value the control does not offer (an edited file) is left as it was and said so; the rest applies.
    void valueNotOffered() {
        SpectrumModel* model = SpectrumModel::getInstance();
        PresetRecall recall;
        recall.setHome(m_home.get());
        ChartPreset p = recall.snapshot(QStringLiteral("odd"));
        p.hUnit = 7;
        // Stored before averaging existed: the averaging stays as it is.
        p.averaging.reset();
        const int averaging = model->averageSweeps();
        p.vCenter = model->vCenter() == 2 ? 1 : 2;
        const double hUnit = model->hUnit();
        QVERIFY(!recall.apply(p));
        QCOMPARE(model->hUnit(), hUnit);
        QCOMPARE(model->vCenter(), p.vCenter);
        QCOMPARE(model->averageSweeps(), averaging);
        QVERIFY2(recall.message().contains(QStringLiteral("H. Unit")), qPrintable(recall.message()));
        QVERIFY(!recall.recall(QStringLiteral("missing")));
    }
};

QTEST_MAIN(TstPresetRecall)
#include "tst_presetrecall.moc"
