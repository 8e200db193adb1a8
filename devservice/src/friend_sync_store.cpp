/*
 * Stores friends, searchable users, module versions and version records, and answers the friend
 * and sync calls from them. The store functions write under the kinds named at the top, and the
 * answer functions read them back once admit lets the call through. Friends exist in two layers,
 * those stored for one owner and those shared by all callers. RpcService::caller picks the owner,
 * so the same call can answer differently from one session to another.
 */
#include "peers/loopback/friend_sync_store.h"

#include <optional>
#include <set>

#include "peers/loopback/account_store.h"
#include "peers/loopback/rpc_service.h"
#include "store_answers.h"

namespace loopback {
namespace {

constexpr const char* friendKind = "friend";
// Keyed "owner:friend" with the owner as parent, so that one owner's friends can be listed on
// their own.
constexpr const char* ownFriendKind = "friend_of";
constexpr const char* searchUserKind = "search_user";
constexpr const char* versionsKind = "module_versions";
constexpr const char* versionsKey = "latest";
constexpr const char* recordsKind = "version_records";
// The entry of the module version map that holds the friend list's version.
constexpr std::int8_t friendModule = 3;

// to_string takes the module as an int, so module 3 from version 12 gives "3:12" and not a control
// character.
std::string records_key(std::int8_t module, std::int32_t from_version) {
    return std::to_string(module) + ":" + std::to_string(from_version);
}

// 0 stands both for no stored versions and for a stored map without an entry for the friend
// module.
std::int32_t friend_version(const ServiceStore& store) {
    const auto latest = store.find<user_rpc::SyncVersionResult>(versionsKind, versionsKey);
    if (!latest) return 0;
    const auto found = latest->result.find(friendModule);
    return found == latest->result.end() ? 0 : found->second;
}

std::string own_friend_key(std::uint32_t owner, std::int32_t friend_number) {
    return std::to_string(owner) + ":" + std::to_string(friend_number);
}

// The caller's own friend `number` when stored, else the friend stored for everyone.
std::optional<friend_rpc::FriendInfo> friend_of_caller(const ServiceStore& store, std::int32_t number) {
    // The caller's own entry wins, so it can show a friend differently from the entry shared by
    // all.
    if (const auto caller = RpcService::caller())
        if (auto own = store.find<friend_rpc::FriendInfo>(ownFriendKind, own_friend_key(*caller, number)))
            return own;
    return store.find<friend_rpc::FriendInfo>(friendKind, std::to_string(number));
}

}  // namespace

void store_friend_of(ServiceStore& store, std::uint32_t owner, const friend_rpc::FriendInfo& info) {
    store.put(ownFriendKind, own_friend_key(owner, info.friendNumber), std::to_string(owner), info);
}

std::vector<std::uint32_t> friend_numbers_of(const ServiceStore& store, std::uint32_t owner) {
    std::vector<std::uint32_t> numbers;
    for (const auto& info : store.list<friend_rpc::FriendInfo>(ownFriendKind, std::to_string(owner)))
        numbers.push_back(static_cast<std::uint32_t>(info.friendNumber));
    return numbers;
}

void store_friend(ServiceStore& store, const friend_rpc::FriendInfo& info) {
    store.put(friendKind, std::to_string(info.friendNumber), std::string(), info);
}

void store_searchable_user(ServiceStore& store, const user_rpc::UserPublicInfo& user) {
    store.put(searchUserKind, std::to_string(user.userNumber), std::string(), user);
}

void store_module_versions(ServiceStore& store, const std::map<std::int8_t, std::int32_t>& versions) {
    // The map is wrapped in the reply type so that the store holds a Thrift struct, which
    // answer_sync_latest_versions and friend_version both read. The fixed key means one set of
    // versions serves all callers.
    user_rpc::SyncVersionResult latest;
    latest.__set_result(versions);
    store.put(versionsKind, versionsKey, std::string(), latest);
}

void store_version_records(ServiceStore& store, std::int8_t module, std::int32_t from_version,
                           const user_rpc::VersionRecord& records) {
    store.put(recordsKind, records_key(module, from_version), std::string(), records);
}

void answer_sync_latest_versions(ServiceStore& store, user_rpc::SyncVersionResult& reply) {
    if (!admit(store, reply, "getSyncLatestVersions", std::string())) return;
    // With nothing stored the result field stays unset instead of becoming an empty map.
    if (const auto latest = store.find<user_rpc::SyncVersionResult>(versionsKind, versionsKey))
        reply.__set_result(latest->result);
}

void answer_version_records(ServiceStore& store, user_rpc::VersionRecordsResult& reply, std::int8_t module,
                            std::int32_t current_version) {
    if (!admit(store, reply, "getVersionRecords",
               arguments({argument("moduleType", module), argument("currentVersion", current_version)})))
        return;
    // The lookup is exact: records stored from version 12 aren't found for a client at 11, which
    // gets an empty record instead.
    reply.__set_result(store.find<user_rpc::VersionRecord>(recordsKind, records_key(module, current_version))
                           .value_or(user_rpc::VersionRecord()));
}

void answer_friends(ServiceStore& store, friend_rpc::FriendsResult& reply) {
    if (!admit(store, reply, "getFriends", std::string())) return;
    reply.__set_version(friend_version(store));
    std::vector<friend_rpc::FriendInfo> friends;
    // The caller's own friends come before the shared ones; without a caller the list is the
    // shared part alone.
    if (const auto caller = RpcService::caller())
        friends = store.list<friend_rpc::FriendInfo>(ownFriendKind, std::to_string(*caller));
    for (auto& shared : store.list<friend_rpc::FriendInfo>(friendKind)) friends.push_back(std::move(shared));
    reply.__set_result(friends);
}

void answer_user_friends(ServiceStore& store, friend_rpc::FriendsResult& reply,
                         const std::vector<std::int32_t>& friend_numbers) {
    std::string asked;
    for (const auto number : friend_numbers) asked += (asked.empty() ? "" : " ") + std::to_string(number);
    if (!admit(store, reply, "getUserFriends", argument("friendNumbers", asked))) return;
    std::vector<friend_rpc::FriendInfo> found;
    // Keeps the order asked and leaves out unknown numbers; a number asked twice is answered
    // twice.
    for (const auto number : friend_numbers)
        if (const auto info = friend_of_caller(store, number)) found.push_back(*info);
    reply.__set_version(friend_version(store));
    reply.__set_result(found);
}

void answer_search(ServiceStore& store, friend_rpc::SearchFriendResult& reply, const std::string& method,
                   const std::string& search_key) {
    if (!admit(store, reply, method, argument("searchKey", search_key))) return;
    // A user is found by a part of the name, or by the whole account (login name or mobile) or user
    // number: 加为好友 from the directory fills in the member's number.
    std::set<std::int32_t> by_account;
    // Accounts contribute just user ids here, so an account whose user has no search_user entry
    // isn't found. An empty key is kept out, or it would match accounts without a mobile number.
    for (const SignInAccount& account : stored_sign_in_accounts(store))
        if (!search_key.empty() && (account.account == search_key || account.mobile == search_key))
            by_account.insert(static_cast<std::int32_t>(account.session.user_id));
    std::vector<user_rpc::UserPublicInfo> found;
    // An empty key finds all the stored users, because searching for "" matches at position 0. The
    // number must match whole: "42" finds user 42, but user 420 only if the name contains "42". A
    // user who meets several of the tests is still listed once.
    for (const auto& user : store.list<user_rpc::UserPublicInfo>(searchUserKind))
        if (user.nickName.find(search_key) != std::string::npos || std::to_string(user.userNumber) == search_key ||
            by_account.count(user.userNumber) != 0)
            found.push_back(user);
    reply.__set_result(found);
}

}  // namespace loopback
