#pragma once

#include <memory>

#include "peers/loopback/group_store.h"
#include "peers/loopback/lc_service.h"
#include "peers/loopback/service_store.h"

// The program's chat over the long connection, answered from the messages a store keeps
// (message_store.h): the session list (20) names each of the user's conversations with its last
// message; a history sync (38) answers from the conversation's messages like `history_server`; a
// sent message (32) is stored with the server's time and pushed to the other party's links (a
// group's other members), so two clients can chat. The sender is the link's user, whatever the
// message says; a message to a group the sender is no member of is refused (403), as is one
// that does not decode or names no receiver (400).
namespace loopback {

void install_message_service(LongConnectionService& service, std::shared_ptr<ServiceStore> store,
                             std::shared_ptr<GroupStore> groups);

}  // namespace loopback
