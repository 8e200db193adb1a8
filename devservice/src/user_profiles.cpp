#include "peers/loopback/user_profiles.h"

#include <optional>
#include <string>

#include "peers/loopback/rpc_service.h"
#include "store_answers.h"

namespace loopback {
namespace {

constexpr const char* publicInfoKind = "user_public_info";
constexpr const char* userInfoKind = "user_info";
constexpr const char* ownUserInfoKind = "own_user_info";
constexpr const char* ownKey = "own";

// A user's records are kept under the user's key as parent; the latest one answers.
template <class Struct>
std::optional<Struct> latest(const ServiceStore& store, const char* kind, const std::string& key) {
    auto stored = store.list<Struct>(kind, key);
    if (stored.empty()) return std::nullopt;
    return std::move(stored.back());
}

template <class Struct>
std::vector<Struct> found_in_order(const ServiceStore& store, const char* kind,
                                   const std::vector<std::int32_t>& numbers) {
    std::vector<Struct> found;
    for (const auto number : numbers)
        if (auto one = latest<Struct>(store, kind, std::to_string(number))) found.push_back(std::move(*one));
    return found;
}

}  // namespace

void store_public_info(ServiceStore& store, const user_rpc::UserPublicInfo& info) {
    const auto key = std::to_string(info.userNumber);
    store.put(publicInfoKind, key, key, info);
}

void store_user_info(ServiceStore& store, const user_rpc::UserInfo& info) {
    const auto key = std::to_string(info.userNumber);
    store.put(userInfoKind, key, key, info);
}

void store_own_user_info(ServiceStore& store, const user_rpc::UserInfo& info) {
    store_user_info(store, info);
    store.put(ownUserInfoKind, ownKey, ownKey, info);
    store.put(ownUserInfoKind, ownKey, std::to_string(info.userNumber), info);
}

std::string stored_nick_name(const ServiceStore& store, std::uint32_t user) {
    const std::string key = std::to_string(user);
    if (auto info = latest<user_rpc::UserPublicInfo>(store, publicInfoKind, key)) return info->nickName;
    if (auto info = latest<user_rpc::UserInfo>(store, userInfoKind, key)) return info->nickName;
    return {};
}

void answer_public_info(ServiceStore& store, user_rpc::PublicInfoResult& reply, std::int32_t number) {
    if (!admit(store, reply, "getPublicInfo", argument("reqUserNumber", number))) return;
    answer_one(reply, latest<user_rpc::UserPublicInfo>(store, publicInfoKind, std::to_string(number)),
               &user_rpc::PublicInfoResult::__set_result);
}

void answer_public_infos(ServiceStore& store, user_rpc::PublicInfosResult& reply,
                         const std::vector<std::int32_t>& numbers) {
    if (!admit(store, reply, "getPublicInfos", argument("reqUserNumbers", numbers))) return;
    reply.__set_result(found_in_order<user_rpc::UserPublicInfo>(store, publicInfoKind, numbers));
}

void answer_own_user_info(ServiceStore& store, user_rpc::UserInfoResult& reply) {
    if (!admit(store, reply, "getUserInfo", std::string())) return;
    // The caller's own record when it has one, else the latest own record stored.
    const auto caller = RpcService::caller();
    auto own =
        caller ? latest<user_rpc::UserInfo>(store, ownUserInfoKind, std::to_string(*caller)) : std::nullopt;
    if (!own) own = latest<user_rpc::UserInfo>(store, ownUserInfoKind, ownKey);
    answer_one(reply, std::move(own), &user_rpc::UserInfoResult::__set_result);
}

void answer_user_infos(ServiceStore& store, user_rpc::UserInfosResult& reply,
                       const std::vector<std::int32_t>& numbers) {
    if (!admit(store, reply, "getUserInfos", argument("reqUserNumbers", numbers))) return;
    reply.__set_result(found_in_order<user_rpc::UserInfo>(store, userInfoKind, numbers));
}

}  // namespace loopback
