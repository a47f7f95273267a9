#pragma once

#include <QString>

// Shows an alert to the user. The application shell provides one; lower layers that must tell the
// user something directly (not through a prompt event) call it without knowing any view.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void showAlert(const QString& message, const QString& title) = 0;

    // The presenter in force, or null (then alerts go nowhere, as in tests without a window).
    static AlertPresenter* current();
    static void setCurrent(AlertPresenter* presenter);
};
