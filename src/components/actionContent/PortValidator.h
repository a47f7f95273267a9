#pragma once

#include <QQmlEngine>
#include <QValidator>

// Lets the port field hold only what can be a port: digits up to 65535, or nothing; blanks around
// them are allowed (the form trims them). A lone 0 may still grow into a port, so it is not refused.
class PortValidator : public QValidator {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PortValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};
