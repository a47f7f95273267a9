#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Looks texts up in the message bundles (":/bundles/<name>.properties") and fills the numbered
// placeholders $0, $1, ... A key the bundle lacks yields a null text.
class ResourceUtils {
public:
    ResourceUtils(); // refuses: class-level operations only

    template <class... Values>
    static QString getMessage(const QString& bundle, const QString& key, Values&&... values) {
        return getMessageSubsituteValues(bundle, key, QVariantList{QVariant::fromValue(values)...});
    }
    static QString getMessageSubsituteValues(const QString& bundle, const QString& key,
                                             const QVariantList& values);
    // The bundle's text for the key, or the key itself when there is none.
    static QString messageOrKey(const QString& bundle, const QString& key);
};
