#include "Ambrelix.h"

#include "business/SpectrumROService.h"
#include "components/actionContent/ActionContentComp.h"
#include "components/actionContent/PasswordAccessible.h"
#include "components/charts/FrequencyChartBase.h"
#include "controller/SpectrumController.h"
#include "storage/LocalStore.h"
#include "utils/Constants.h"
#include "utils/HeapTuning.h"
#include "utils/TerminationSignals.h"
#include "utils/WindowPlacement.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QScreen>
#include <QUrl>

// Qt Quick's module initialiser (exported by the Qt Quick library, declared in no public header):
// among other things it installs the accessibility factory of Qt Quick's items.
void QQuick_initializeModule();

Ambrelix::Ambrelix(QObject* parent)
    : QObject(parent), m_controller(std::make_unique<SpectrumController>()),
      m_remoteObjectService(std::make_unique<SpectrumROService>()) {
    keepFreedTraceMemory();
    AlertPresenter::setCurrent(this);
    // A run polls until its exit path says otherwise.
    FrequencyChartBase::setApplicationLeaving(false);
}

Ambrelix::~Ambrelix() {
    if (AlertPresenter::current() == this)
        AlertPresenter::setCurrent(nullptr);
}

void Ambrelix::showAlert(const QString& message, const QString& title) {
    emit alertRequested(message, title);
}

bool Ambrelix::start() {
    // The module's qmldir sits at the resource root (qrc:/Ambrelix/qmldir).
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    // The window listens to the application for the alerts that commands raise.
    m_engine.setInitialProperties({{QStringLiteral("application"), QVariant::fromValue(this)}});
#if QT_CONFIG(accessibility)
    // Before the window's items are made, so a password field is never seen through Qt Quick's view.
    PasswordAccessible::install();
#endif
    m_engine.load(QUrl(QStringLiteral("qrc:/Ambrelix/views/Main.qml")));
    if (m_engine.rootObjects().isEmpty())
        return false;
    exposeToAssistiveTechnology();
    placeWindow();
    m_engine.rootObjects().first()->installEventFilter(this);
    m_terminationSignals = std::make_unique<TerminationSignals>();
    connect(m_terminationSignals.get(), &TerminationSignals::requested, this, &Ambrelix::leave);
    return true;
}

ActionContentComp* Ambrelix::actionContent() const {
    QObject* root = m_engine.rootObjects().value(0);
    return root ? root->findChild<ActionContentComp*>(QStringLiteral("actionContent")) : nullptr;
}

void Ambrelix::placeWindow() {
#if !defined(Q_OS_ANDROID) && !defined(Q_OS_IOS)
    auto* window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().value(0));
    if (!window || !window->screen())
        return;
    std::optional<QRect> remembered;
    if (const auto r = storage::LocalStore::instance().record(Constants::WINDOW_GEOMETRY)) {
        bool okX = false, okY = false, okW = false, okH = false;
        const QRect stored(r->value("x").toInt(&okX), r->value("y").toInt(&okY),
                           r->value("width").toInt(&okW), r->value("height").toInt(&okH));
        if (okX && okY && okW && okH)
            remembered = stored;
    }
    window->setGeometry(WindowPlacement::initial(window->screen()->availableGeometry(), remembered));
#endif
}

void Ambrelix::rememberWindow() {
#if !defined(Q_OS_ANDROID) && !defined(Q_OS_IOS)
    auto* window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().value(0));
    if (!window || window->visibility() == QWindow::FullScreen || window->visibility() == QWindow::Hidden)
        return;
    const QRect g = window->geometry();
    storage::LocalStore::instance().setRecord(
        Constants::WINDOW_GEOMETRY,
        {{"x", g.x()}, {"y", g.y()}, {"width", g.width()}, {"height", g.height()}});
#endif
}

void Ambrelix::leave() {
    rememberWindow();
    if (ActionContentComp* menu = actionContent())
        menu->doExit();
    else
        QCoreApplication::quit();
}

bool Ambrelix::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == m_engine.rootObjects().value(0)) {
        const ActionContentComp* menu = actionContent();
        // Closed before the monitors were told to stop: the window stays until the exit path ends.
        if (menu && !menu->exitDone()) {
            event->ignore();
            leave();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Ambrelix::exposeToAssistiveTechnology() {
#if QT_CONFIG(accessibility)
    // Qt Quick's items become visible to screen readers through a factory that Qt Quick's QML plugin
    // installs when it loads. This application links Qt Quick's types into its own module, so the
    // engine has no reason to load that (optional) plugin, and the window offered no accessible
    // children at all. The module's initialiser is run here then, once, only when it has not run.
    auto* window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().value(0));
    if (window && !QAccessible::queryAccessibleInterface(window))
        QQuick_initializeModule();
    PasswordAccessible::install();
#endif
}
