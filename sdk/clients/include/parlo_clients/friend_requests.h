#pragma once

// The friend service's reads: the whole friend list (`GetFriends`), chosen friends
// (`GetUserFriends`, also as a Block read of the local store), the user search and the two reads
// nothing in the SDK starts (`GetUnFriends`, `AdvancedSearchFriend`). `GetFriends` and
// `GetUserFriends` answer from the contacts database once the friend module is synchronised and
// otherwise store the service's reply before they deliver it.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/block_results.h"
#include "parlo/service/result/user_results.h"
#include "parlo_clients/friend_service_row.h"
#include "parlo_clients/local_first_request.h"

namespace parlo::service::friends {

namespace rows {

PARLO_FRIEND_METHOD(getFriends);
PARLO_FRIEND_METHOD(getUserFriends);
PARLO_FRIEND_METHOD(searchFriend);
PARLO_FRIEND_METHOD(advancedSearchFriend);
PARLO_FRIEND_METHOD(getUnFriends);

struct GetFriends : Friend<getFriendsMethod, rpc::FriendsResult, result::FriendsResult> {
    static constexpr const char* method = "getFriends";
    static constexpr std::tuple<> arguments{};
    static void fill(Record& record, const Reply& reply);
};

struct GetUserFriends : Friend<getUserFriendsMethod, rpc::FriendsResult, result::FriendInfoResult> {
    static constexpr const char* method = "getUserFriends";
    // Logged as a list by the class itself.
    static constexpr auto arguments = std::tuple{argument(&Args::friendNumbers, "friendNumbers", unlogged)};
    // The first friend of the reply, the default record when it has none.
    static void fill(Record& record, const Reply& reply);
};

// Search keys are what the user typed (names, numbers, addresses): the log lines give their
// length only.
struct SearchFriend : Friend<searchFriendMethod, rpc::SearchFriendResult, result::SearchFriendResult> {
    static constexpr const char* method = "searchFriend";
    static constexpr auto arguments = std::tuple{argument(&Args::searchKey, "searchKey", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

struct AdvancedSearchFriend : Friend<advancedSearchFriendMethod, rpc::SearchFriendResult> {
    static constexpr const char* method = "advancedSearchFriend";
    static constexpr auto arguments = std::tuple{argument(&Args::searchKey, "searchKey", unlogged),
                                                 argument(&Args::searchParam, "searchParam", unlogged)};
    // What it should deliver is undecided: its completion only logs.
    static constexpr bool logsOnly = true;
};

struct GetUnFriends : Friend<getUnFriendsMethod, rpc_shared::Result> {
    static constexpr const char* method = "getUnFriends";
    static constexpr std::tuple<> arguments{};
};

}  // namespace rows

}  // namespace parlo::service::friends

namespace parlo::service {

extern template class ServiceRequest<friends::rows::GetFriends>;
extern template class ServiceRequest<friends::rows::GetUserFriends>;
extern template class ServiceRequest<friends::rows::SearchFriend>;
extern template class ServiceRequest<friends::rows::AdvancedSearchFriend>;
extern template class ServiceRequest<friends::rows::GetUnFriends>;
extern template class LocalFirstRequest<friends::rows::GetFriends>;
extern template class LocalFirstRequest<friends::rows::GetUserFriends>;

}  // namespace parlo::service

namespace parlo::service::friends {

// Every friend with the users' public fields. Answers from the contacts database when the friend
// module is synchronised (2) and a friend version is stored; otherwise asks the service, and on a
// 200 replaces the stored friends (`isClear`) and stores the reply's version before delivering.
class GetFriends final : public LocalFirstRequest<rows::GetFriends> {
public:
    std::uint32_t doService(bool isClear);

protected:
    Answer answerLocally() override;
    bool storeReply(const Reply& reply) override;

private:
    bool isClear_ = true;
};

// Chosen friends' records; the caller gets the first one. A request with a callback answers from
// the contacts database when the module's sync is complete and the first friend's friend and
// user rows were both read from the service (update time not 0); otherwise it asks the service
// for every id in one call and stores the reply before delivering. With `notifyUpdate` a stored
// reply is told to the friend sync handler (`OnFriendUpdate`).
class GetUserFriends final : public LocalFirstRequest<rows::GetUserFriends> {
public:
    // 0, with nothing logged or queued, for no ids.
    std::uint32_t doService(const std::set<std::uint32_t>& friendNumbers, bool notifyUpdate);
    // The local store only, on the caller's thread: state 1 complete, 2 not read from the service
    // yet, 3 not a friend; for 2 and 3 an inner request refreshes the store and tells the handler.
    std::shared_ptr<result::FriendInfoResultBlock> doServiceBlock(std::int32_t friendNumber);

protected:
    Answer answerLocally() override;
    bool storeReply(const Reply& reply) override;
    void announceStored(const Reply& reply) override;

private:
    bool notifyUpdate_ = false;
};

class SearchFriend final : public ServiceRequest<rows::SearchFriend> {
public:
    std::uint32_t doService(const std::string& searchKey);
};

class AdvancedSearchFriend final : public ServiceRequest<rows::AdvancedSearchFriend> {
public:
    std::uint32_t doService(const std::string& searchKey, const rpc::UserSearchParam& searchParam);
};

class GetUnFriends final : public ServiceRequest<rows::GetUnFriends> {};

}  // namespace parlo::service::friends
