#pragma once

#include "commands/FetchDataCommand.h"

// Fetches line B's sweep, unless line A's fetch already serves both lines.
class FetchDataBCommand : public FetchDataCommand {
public:
    void executeCommand(const std::shared_ptr<BaseEvent>& event) override;
    void resultHandler(const RemoteResult& reply) override;
};
