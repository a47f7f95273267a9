#pragma once

#include <QPointer>
#include <QQuickItem>

// Base of the two home screens. The application has at most one home screen alive at a time; the
// sign-in form returns to it rather than building another.
class HomeViewHelper : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeViewHelperBase)

public:
    explicit HomeViewHelper(QQuickItem* parent = nullptr);
    ~HomeViewHelper() override;

    // The live home screen, or null.
    static HomeViewHelper* current();

private:
    static QPointer<HomeViewHelper> s_current;
};
