#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <atomic>

namespace testsupport {

// Counts the debug messages of one logging category while it lives: switches that category's debug
// output on, keeps the messages from being printed, and hands every other message on. The messages
// may come from any thread.
class CategoryCounter {
public:
    explicit CategoryCounter(const char* category) : m_category(category) {
        s_current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=true").arg(QLatin1String(category)));
        m_previous = qInstallMessageHandler(&CategoryCounter::handle);
    }
    ~CategoryCounter() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_current = nullptr;
    }
    CategoryCounter(const CategoryCounter&) = delete;
    CategoryCounter& operator=(const CategoryCounter&) = delete;

    int count() const { return m_count.load(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        CategoryCounter* self = s_current.load();
        if (self && type == QtDebugMsg && context.category &&
            qstrcmp(context.category, self->m_category) == 0) {
            ++self->m_count;
            return;
        }
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    const char* m_category;
    std::atomic<int> m_count = 0;
    QtMessageHandler m_previous = nullptr;
    static inline std::atomic<CategoryCounter*> s_current = nullptr;
};

} // namespace testsupport
