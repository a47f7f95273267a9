#pragma once

#include "IconLabelCallout.h"

#include <QStringList>

// The centre frequency. Its drop-down has a column of jump buttons ("100" ... "900") beside the list,
// which scroll the list without choosing. Follows the choices of other H. Center controls.
class CenterFreqlItem : public IconLabelCallout {
    Q_OBJECT
    QML_NAMED_ELEMENT(CenterFreqlItemBase)
    Q_PROPERTY(bool hasJumpColumn READ hasJumpColumn NOTIFY hasJumpColumnChanged FINAL)
    Q_PROPERTY(QStringList jumpLabels READ jumpLabels CONSTANT FINAL)

public:
    static constexpr double JUMP_COLUMN_WIDTH = 50;
    static constexpr double JUMP_COLUMN_GAP = 1;

    explicit CenterFreqlItem(QQuickItem* parent = nullptr);

    bool hasJumpColumn() const { return m_hasJumpColumn; }
    QStringList jumpLabels() const;

    // Tap on a jump button: brings the row of the largest offered frequency below the label to the
    // top; selection and value stay as they are.
    Q_INVOKABLE void jumpTo(const QString& label);

signals:
    void hasJumpColumnChanged();

protected:
    void raiseBusEvent(double value) override;
    void firstShown() override;

private:
    bool m_hasJumpColumn = false;
};
