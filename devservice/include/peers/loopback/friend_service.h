#pragma once

#include <memory>
#include <rpc/FriendService.h>

#include "peers/loopback/request_notices.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/service_store.h"

// The friend service's changes over a ServiceStore: applications, removal, the friend test,
// friend groups and aliases. Every call is recorded with its arguments (a wire i16 as its number,
// a group list as "groupId:groupName:sortNo" joined by ";"); a refused method answers its
// refusal; otherwise 200 "ok". A new friend group gets the next id (1, 2, ...) and is stored.
namespace loopback {

namespace friend_rpc = ::pro::ferlo::vod::cross::client::friends::service;

// The friend groups addFriendGroup created, in the order created.
std::vector<friend_rpc::FriendGroup> stored_friend_groups(const ServiceStore& store);

// With `notify`, an application reaches the one asked as an "apply-friend" event notice (the
// applicant's number and name, the text and a fresh application code).
void install_friend_service(RpcService& service, std::shared_ptr<ServiceStore> store,
                            RequestNotifier notify = {});

}  // namespace loopback
