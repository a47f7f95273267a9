/*
 * Runs the presets screen's commands against the shared PresetBook and turns their outcomes into
 * one message for the user. Saving and recalling go through a PresetRecall that is pointed at the
 * current home screen on each call, since a newer one may have taken over. The name list is read
 * from the book on demand, and the book's change signal is passed on.
 */
#include "views/PresetsView.h"

#include "model/PresetBook.h"
#include "utils/AlertPresenter.h"
#include "views/HomeViewHelper.h"

PresetsView::PresetsView(QQuickItem* parent) : QQuickItem(parent) {
    connect(PresetBook::getInstance(), &PresetBook::namesChanged, this, &PresetsView::namesChanged);
}

QStringList PresetsView::names() const {
    return PresetBook::getInstance()->names();
}

void PresetsView::setMessage(const QString& message) {
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

bool PresetsView::exists(const QString& name) const {
    const QString clean = PresetBook::cleanName(name);
    return !clean.isEmpty() && PresetBook::getInstance()->preset(clean).has_value();
}

bool PresetsView::save(const QString& name) {
    m_recall.setHome(HomeViewHelper::current());
    const bool ok = m_recall.saveCurrent(name);
    // On failure the text is the one PresetRecall left, here for a name that cleaned to nothing.
    setMessage(ok ? tr("Saved \"%1\".").arg(PresetBook::cleanName(name)) : m_recall.message());
    return ok;
}

bool PresetsView::recall(const QString& name) {
    HomeViewHelper* home = HomeViewHelper::current();
    if (!home) {
        setMessage(tr("There is no home screen to recall \"%1\" onto.").arg(name));
        return false;
    }
    m_recall.setHome(home);
    if (!PresetBook::getInstance()->preset(name)) {
        setMessage(tr("There is no preset \"%1\".").arg(name));
        return false;
    }
    const bool whole = m_recall.recall(name);
    // Read before screenClosed goes out; the alert is raised after it, so it follows the request
    // to go back to the home screen.
    const QString partly = m_recall.message();
    setMessage(QString());
    emit screenClosed();
    if (!whole && !partly.isEmpty())
        if (AlertPresenter* alerts = AlertPresenter::current())
            alerts->showAlert(partly, tr("Preset recalled in part"));
    return whole;
}

bool PresetsView::rename(const QString& from, const QString& to) {
    const QString clean = PresetBook::cleanName(to);
    if (clean.isEmpty()) {
        setMessage(tr("A preset needs a name of 1 to %1 characters.").arg(PresetBook::MAX_NAME_LENGTH));
        return false;
    }
    // Keeping the same name is not refused as taken: renaming "A" to "A" passes this check, while
    // renaming it to an existing "B" stops here.
    if (clean != from && PresetBook::getInstance()->preset(clean)) {
        setMessage(tr("There is a preset \"%1\" already.").arg(clean));
        return false;
    }
    if (!PresetBook::getInstance()->rename(from, clean)) {
        setMessage(tr("There is no preset \"%1\".").arg(from));
        return false;
    }
    setMessage(tr("Renamed \"%1\" to \"%2\".").arg(from, clean));
    return true;
}

bool PresetsView::remove(const QString& name) {
    const bool ok = PresetBook::getInstance()->remove(name);
    setMessage(ok ? tr("Deleted \"%1\".").arg(name) : tr("There is no preset \"%1\".").arg(name));
    return ok;
}

void PresetsView::close() {
    emit screenClosed();
}
