#pragma once

#include "bus/EventBus.h"
#include "business/AppServiceLocator.h"
#include "business/IServiceLocatorStrategy.h"
#include "commands/BaseCommand.h"
#include "controller/SpectrumController.h"

#include <QStringList>
#include <any>
#include <memory>
#include <thread>

// A remote service the test answers by hand: it records every call with its responder.
struct ScriptedCall {
    QString operation;
    QVariantList args;
    std::shared_ptr<RemoteResponder> responder;
    void answer(const QVariant& result) const {
        if (responder)
            responder->result({result});
    }
    void fail(const QString& code) const {
        if (responder)
            responder->fault({remoting::Fault(code, "string of " + code, "detail")});
    }
    void failWithoutRecord() const {
        if (responder)
            responder->fault({});
    }
    // Answers with a whole reply's bytes as the remoting client does: the reply reader the responder
    // gave when called runs on a thread of its own, and what it read is delivered here; a reply it
    // declines is a failed call in this script.
    void answerReply(const QByteArray& reply) const {
        if (!responder)
            return;
        std::any read;
        if (reader)
            std::thread([&] { read = reader(reply); }).join();
        if (!read.has_value()) {
            failWithoutRecord();
            return;
        }
        RemoteResult result;
        result.read = std::move(read);
        responder->result(result);
    }
    // Taken when the call is made, as the remoting client does.
    RemoteResponder::ReplyReader reader = {};
};

class ScriptedRemote : public RemoteObjectClient, public IServiceLocatorStrategy {
public:
    QList<ScriptedCall> calls;
    // Whether the session has credentials to sign in with again.
    bool keepsCredentials = true;

    QString destination() const override { return "scripted"; }
    void call(const QString& operation, const QVariantList& args,
              std::shared_ptr<RemoteResponder> responder) override {
        RemoteResponder::ReplyReader reader = responder ? responder->replyReader() : nullptr;
        calls.append({operation, args, std::move(responder), std::move(reader)});
    }
    void login(const QString& user, const QString& password,
               std::shared_ptr<RemoteResponder> responder) override {
        calls.append({"login", {user, password}, std::move(responder)});
    }
    void logout(std::shared_ptr<RemoteResponder> responder) override {
        calls.append({"logout", {}, std::move(responder)});
    }
    bool loginAgain(std::shared_ptr<RemoteResponder> responder) override {
        if (!keepsCredentials)
            return false;
        calls.append({"loginAgain", {}, std::move(responder)});
        return true;
    }

    std::shared_ptr<RemoteObjectClient> getRemoteObject(const QString&) override {
        return std::shared_ptr<RemoteObjectClient>(std::shared_ptr<RemoteObjectClient>{}, this);
    }
};

namespace testsupport {

// The commands wired afresh to a scripted remote: an empty bus, fresh request tables, a new
// controller in `controller` (and with it a new monitoring session), and the returned remote as the
// service locator's strategy.
inline std::shared_ptr<ScriptedRemote> wireScriptedCommands(std::unique_ptr<SpectrumController>& controller) {
    bus::EventBus::instance().reset();
    BaseCommand::resetRequestTables();
    controller = std::make_unique<SpectrumController>();
    auto remote = std::make_shared<ScriptedRemote>();
    AppServiceLocator::getInstance()->setServiceLocatorStrategy(
        std::shared_ptr<IServiceLocatorStrategy>(remote, remote.get()));
    return remote;
}

} // namespace testsupport
