#pragma once

#include <memory>
#include <rpc/GroupService.h>

#include "peers/loopback/group_change_notices.h"
#include "peers/loopback/group_store.h"
#include "peers/loopback/request_notices.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/service_store.h"

// The group service's reads over a GroupStore: cards, public cards, the caller's group list,
// member lists, the version sync and search. Every call is recorded in the ServiceStore with its
// arguments (a list of numbers joined by ";"); a method refused there, or refused for the group
// asked about in the GroupStore, answers that refusal without payload; otherwise 200 "ok" with
// what the group store holds. The group commands answer as the null service until added.
namespace loopback {

// The public card of a stored card (the fields both carry).
group_rpc::GroupPublicInfo public_card(const group_rpc::GroupInfo& card);

// With `notify`, an application reaches the group's owner and managers as an "apply-group" event
// notice and an invitation the invitee as "invite-group" (the group, the asking user's number and
// name, the text and a fresh code); the invitee then joins by accepting. With `changes`, a member
// removed or quitting, a dissolution and an edit of the card's name, avatar, synopsis, bulletin,
// attribute or verification reach every member the group had before the change.
void install_group_service(RpcService& service, std::shared_ptr<ServiceStore> store,
                           std::shared_ptr<GroupStore> groups, RequestNotifier notify = {},
                           GroupChangeListener changes = {});

}  // namespace loopback
