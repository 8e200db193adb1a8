#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <rpc/FriendService.h>
#include <rpc/UserService.h>
#include <string>
#include <vector>

#include "peers/loopback/service_store.h"

// The contact data the friend and user services answer from: the user's friends, the users a
// search finds, each module's latest version and the change records that lead from one version
// to the latest. The friend service's reads and the user service's version methods answer here.
namespace loopback {

namespace friend_rpc = ::pro::ferlo::vod::cross::client::friends::service;
namespace user_rpc = ::pro::ferlo::vod::cross::client::user::service;

// A friend of every caller, listed by getFriends in the order stored and found by getUserFriends.
void store_friend(ServiceStore& store, const friend_rpc::FriendInfo& info);
// A friend of `owner` alone: listed to that caller ahead of the friends of every caller, and found
// by its getUserFriends before them.
void store_friend_of(ServiceStore& store, std::uint32_t owner, const friend_rpc::FriendInfo& info);
// The friends `owner` has of its own, in the order stored.
std::vector<std::uint32_t> friend_numbers_of(const ServiceStore& store, std::uint32_t owner);
// A user that searchFriend and advancedSearchFriend find by a part of the nick name.
void store_searchable_user(ServiceStore& store, const user_rpc::UserPublicInfo& user);
// The map getSyncLatestVersions answers with (module type to latest version); never set, the
// reply carries no map. The friend module's entry is the version the friend lists carry (0 when
// it has none).
void store_module_versions(ServiceStore& store, const std::map<std::int8_t, std::int32_t>& versions);
// The records getVersionRecords answers for `module` asked from `from_version`; none stored, it
// answers empty sets.
void store_version_records(ServiceStore& store, std::int8_t module, std::int32_t from_version,
                           const user_rpc::VersionRecord& records);

// The answers, each call recorded ("moduleType=<n>,currentVersion=<n>" for the records).
void answer_sync_latest_versions(ServiceStore& store, user_rpc::SyncVersionResult& reply);
void answer_version_records(ServiceStore& store, user_rpc::VersionRecordsResult& reply, std::int8_t module,
                            std::int32_t current_version);
void answer_friends(ServiceStore& store, friend_rpc::FriendsResult& reply);
// Recorded as "friendNumbers=<n> <n> ..."; the stored ones of those asked, in the order asked.
void answer_user_friends(ServiceStore& store, friend_rpc::FriendsResult& reply,
                         const std::vector<std::int32_t>& friend_numbers);
void answer_search(ServiceStore& store, friend_rpc::SearchFriendResult& reply, const std::string& method,
                   const std::string& search_key);

}  // namespace loopback
