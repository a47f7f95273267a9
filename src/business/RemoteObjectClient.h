#pragma once

#include "business/RemoteReply.h"

#include <QString>
#include <QVariantList>
#include <memory>

class BaseCommand;

// A client of one remote destination, as a strategy hands it out. Replies reach the responder
// later, on the GUI thread; the client keeps the responder alive until then.
class RemoteObjectClient {
public:
    // How the reply's value is handed to the responder.
    enum class ResultShape {
        Plain,    // booleans, numbers and texts as themselves
        PointList // a list of spectrum points as a SharedPointList; anything else as it came
    };

    virtual ~RemoteObjectClient() = default;

    virtual QString destination() const = 0;
    // `responder` may be null: the call is sent and its reply ignored.
    virtual void call(const QString& operation, const QVariantList& args,
                      std::shared_ptr<BaseCommand> responder, ResultShape shape = ResultShape::Plain) = 0;
    virtual void login(const QString& userName, const QString& password,
                       std::shared_ptr<BaseCommand> responder) = 0;
    virtual void logout(std::shared_ptr<BaseCommand> responder) = 0;
    // Signs in again with the credentials the session keeps in memory; false (nothing sent) when it
    // keeps none.
    virtual bool loginAgain(std::shared_ptr<BaseCommand> responder) {
        (void)responder;
        return false;
    }
};
