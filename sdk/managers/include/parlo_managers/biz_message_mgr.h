#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <rapidjson/document.h>
#include <unordered_map>

#include "parlo_net/new_message_body.h"

namespace parlo::manager {

using ReceivedMessages = std::list<std::shared_ptr<network::NewMessageBody>>;

// Takes the service's change notices of the contact modules out of every received batch and
// hands each to the change events (SyncBase::doSync). A notice whose module has not finished its
// version sync is applied at once all the same (the events then only tell the application) and
// held back per module; the module's status 2 replays what was held, oldest first.
//
// One re-entrant lock serialises every pass, replays included, and the change events' work in
// them: handlers the events call run under it, so they copy and post, and never wait for SDK work.
// It is always taken before SyncVersionMgr's module locks.
class BizMessageMgr {
public:
    virtual ~BizMessageMgr() = default;

    // Removes from `messages` every change notice it consumed; the rest stay in their order.
    void onNewMessages(ReceivedMessages& messages);
    // One change notice (`json` its parsed content, an object): false when it has no "data".
    bool processSyncMessage(std::shared_ptr<network::NewMessageBody> message, const rapidjson::Value& json);
    // Replays the notices held for a module whose status now reads 2.
    void doSyncModuleSucceeded(std::uint32_t moduleType);
    // Forgets every held notice (a new login syncs its modules afresh).
    void clearCache();

private:
    std::unordered_map<std::int32_t, ReceivedMessages> cache_;
    std::recursive_mutex mutex_;
};

extern BizMessageMgr bizMessageMgr;

}  // namespace parlo::manager
