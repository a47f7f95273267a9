#include "Ambrelix.h"

#include "business/SpectrumROService.h"
#include "controller/SpectrumController.h"

#include <QUrl>

Ambrelix::Ambrelix(QObject* parent)
    : QObject(parent), m_controller(std::make_unique<SpectrumController>()),
      m_remoteObjectService(std::make_unique<SpectrumROService>()) {}

Ambrelix::~Ambrelix() = default;

bool Ambrelix::start() {
    // The module's qmldir sits at the resource root (qrc:/Ambrelix/qmldir).
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.load(QUrl(QStringLiteral("qrc:/Ambrelix/views/Main.qml")));
    return !m_engine.rootObjects().isEmpty();
}
