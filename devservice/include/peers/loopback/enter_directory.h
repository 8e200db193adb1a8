#pragma once

#include <cstdint>
#include <optional>
#include <rpc/enterprise_types.h>
#include <string>
#include <utility>
#include <vector>

#include "peers/loopback/service_store.h"

// The enterprise side of a ServiceStore: enterprises, their departments, memberships and member
// cards, and the users' public profiles, kept as the enterprise service's own structs. Storing a
// row of the same key replaces it. The loopback EnterService answers from these rows and builds
// an enterprise's directory file from them.
namespace loopback {

namespace enter_rpc = ::pro::ferlo::vod::cross::client::enter::service;

// An enterprise and the organisation version its directory file carries.
void store_enterprise(ServiceStore& store, const enter_rpc::EnterInfo& info, std::int32_t version = 1);
// The department is stored with `enterpriseId` set to `enterId`.
void store_department(ServiceStore& store, std::int32_t enterId, enter_rpc::DepartmentInfo department);
void store_membership(ServiceStore& store, const enter_rpc::DeptMemberInfo& membership);
void store_member_card(ServiceStore& store, const enter_rpc::EnterUserInfo& card);
// A user's public profile; an enterprise's file carries those of its card holders.
void store_profile(ServiceStore& store, const enter_rpc::UserPublicInfoSearch& profile);
// Removals of single rows; a row not stored is no error.
void remove_department(ServiceStore& store, std::int32_t enterId, const std::string& deptId);
void remove_membership(ServiceStore& store, std::int32_t enterId, const std::string& deptId,
                       std::int32_t userNumber);
void remove_member_card(ServiceStore& store, std::int32_t enterId, std::int32_t userNumber);

// The account's enterprises (ids, in the order `getUserEnters` lists them), its master enterprise
// and the enterprise module's version its list carries; replaces what the account had.
void store_user_enters(ServiceStore& store, std::int32_t userNumber,
                       const std::vector<std::int32_t>& enterIds, std::int32_t masterEnterId,
                       std::int32_t version);
// The account's list as `getUserEnters` answers it: the stored enterprises among its ids, the
// master and the version; nothing stored for the account, an empty list, master 0, version -1.
enter_rpc::UserEntersResult user_enters_of(const ServiceStore& store, std::int32_t userNumber);
// Makes `masterEnterId` the account's master enterprise, keeping its list and version.
void store_user_master(ServiceStore& store, std::int32_t userNumber, std::int32_t masterEnterId);

std::optional<enter_rpc::EnterInfo> find_enterprise(const ServiceStore& store, std::int32_t enterId);
// Every stored enterprise, in the order stored.
std::vector<enter_rpc::EnterInfo> enterprises_of(const ServiceStore& store);
// The enterprise's public card: its name, website, synopsis and extend.
enter_rpc::EnterPublicInfo public_card_of(const enter_rpc::EnterInfo& enterprise);
std::int32_t enterprise_version(const ServiceStore& store, std::int32_t enterId);
std::optional<enter_rpc::DepartmentInfo> find_department(const ServiceStore& store, std::int32_t enterId,
                                                         const std::string& deptId);
std::optional<enter_rpc::DeptMemberInfo> find_membership(const ServiceStore& store, std::int32_t enterId,
                                                         const std::string& deptId, std::int32_t userNumber);

// Each in the order stored.
std::vector<enter_rpc::DepartmentInfo> departments_of(const ServiceStore& store, std::int32_t enterId);
std::vector<enter_rpc::DeptMemberInfo> memberships_of(const ServiceStore& store, std::int32_t enterId);
std::vector<enter_rpc::EnterUserInfo> member_cards_of(const ServiceStore& store, std::int32_t enterId);
std::optional<enter_rpc::EnterUserInfo> find_member_card(const ServiceStore& store, std::int32_t enterId,
                                                         std::int32_t userNumber);
// The stored cards of the (enterprise, user) pairs as the items of a card batch, each answered
// 200, in the order given; a pair without a card is left out.
std::vector<enter_rpc::EnterUserInfoResult> member_card_items(
    const ServiceStore& store, const std::vector<std::pair<std::int32_t, std::int32_t>>& enterUsers);
std::optional<enter_rpc::UserPublicInfoSearch> find_profile(const ServiceStore& store,
                                                            std::int32_t userNumber);

// The enterprise's directory as its file holds it: every card, department and membership, and
// the profiles of the card holders that have one.
enter_rpc::EnterFileInfoSearch enterprise_file(const ServiceStore& store, std::int32_t enterId);

}  // namespace loopback
