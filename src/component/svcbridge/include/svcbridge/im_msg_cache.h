#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "parlo/types/message.h"

namespace qel::pub {

// The received-message cache: pushed messages wait here until the login has completed, then
// each passes once: a message already seen in its session and an invalid one are dropped, a
// business message goes to the notice handling, every other one is posted as EVT_RECV_MESSAGE
// (a recall notice also as EVT_MESSAGE_RECALLED) and its session's time is recorded.
class ImMsgCache {
public:
    using Item = std::shared_ptr<parlo::types::MessageItem>;

    // Each pushed message (a copy of the SDK's item), on the SDK's IM-callback thread.
    void Handle(Item m);
    // After a successful login: passes what is held, in arrival order, and every later message.
    void FlushCache();
    // After going offline or losing the connection: discards what is held and holds again.
    void ResetCache();
    bool IsMsgExist(const std::wstring& msgId, std::uint32_t sessionId);
    // The lock CheckMsgValid takes, for callers outside the cache.
    std::recursive_mutex& Lock() { return lock_; }

private:
    void handleMsg(const Item& m);
    void postMessage(std::unique_lock<std::recursive_mutex>& hold, const Item& m);
    void handOnBizMessage(const Item& m);

    std::multimap<std::wstring, std::uint32_t> seen_;
    std::vector<Item> pending_;
    bool loginDone_ = false;
    std::recursive_mutex lock_;
};

// The process's one cache, made when the library loads.
const std::shared_ptr<ImMsgCache>& imMsgCache();

// True when the message has an id, a session id and a session type; taken under the cache's lock.
bool CheckMsgValid(const parlo::types::MessageItem& item);

}  // namespace qel::pub
