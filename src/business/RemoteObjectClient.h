#pragma once

#include "business/RemoteResponder.h"

#include <QString>
#include <QVariantList>
#include <memory>

// A client of one remote destination, as a strategy hands it out. Replies reach the responder
// later, on the GUI thread; the client keeps the responder alive until then. The reply's value is
// read with the responder's own reader, when it has one.
class RemoteObjectClient {
public:
    virtual ~RemoteObjectClient() = default;

    virtual QString destination() const = 0;
    // `responder` may be null: the call is sent and its reply ignored.
    virtual void call(const QString& operation, const QVariantList& args,
                      std::shared_ptr<RemoteResponder> responder) = 0;
    virtual void login(const QString& userName, const QString& password,
                       std::shared_ptr<RemoteResponder> responder) = 0;
    virtual void logout(std::shared_ptr<RemoteResponder> responder) = 0;
    // Signs in again with the credentials the session keeps in memory; false (nothing sent) when it
    // keeps none.
    virtual bool loginAgain(std::shared_ptr<RemoteResponder> responder) {
        (void)responder;
        return false;
    }
};
