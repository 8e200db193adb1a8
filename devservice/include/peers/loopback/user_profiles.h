#pragma once

#include <cstdint>
#include <rpc/UserService.h>
#include <vector>

#include "peers/loopback/service_store.h"

// The users the user service knows, kept in a ServiceStore: public profiles, full records and the
// signed-in user's record, and the profile reads answered from them. A read admits its call (the
// store's refusals apply) before it answers.
namespace loopback {

namespace user_rpc = ::pro::ferlo::vod::cross::client::user::service;

// A user's latest stored record is the one answered.
void store_public_info(ServiceStore& store, const user_rpc::UserPublicInfo& info);
void store_user_info(ServiceStore& store, const user_rpc::UserInfo& info);
// The record getUserInfo answers to its user, and to a caller without an own record of its own
// (the latest stored); also a user's record.
void store_own_user_info(ServiceStore& store, const user_rpc::UserInfo& info);

// 404 for a user without a public profile.
// The display name the store holds for `user` (its latest public or user record), empty without one.
std::string stored_nick_name(const ServiceStore& store, std::uint32_t user);

void answer_public_info(ServiceStore& store, user_rpc::PublicInfoResult& reply, std::int32_t number);
// The profiles of the numbers asked for that have one, in the order asked, repeats included.
void answer_public_infos(ServiceStore& store, user_rpc::PublicInfosResult& reply,
                         const std::vector<std::int32_t>& numbers);
// 404 when no own record was stored.
void answer_own_user_info(ServiceStore& store, user_rpc::UserInfoResult& reply);
void answer_user_infos(ServiceStore& store, user_rpc::UserInfosResult& reply,
                       const std::vector<std::int32_t>& numbers);

}  // namespace loopback
