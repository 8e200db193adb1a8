#pragma once

#include <cstdint>
#include <memory>
#include <parlo/service/result/base_result.h>
#include <parlo/service/result/user_results.h>

namespace qel::pub {

// The result handlers of the friend facade, one per asynchronous operation. Each completes its
// request first; failure events carry the code as wparam.
class FriendServiceHandler {
public:
    using BaseResult = parlo::service::result::BaseResult;
    using FriendsResult = parlo::service::result::FriendsResult;
    using FriendInfoResult = parlo::service::result::FriendInfoResult;
    using SearchFriendResult = parlo::service::result::SearchFriendResult;
    using AddFriendGroupResult = parlo::service::result::AddFriendGroupResult;

    static void OnGetFriends(std::uint32_t reqid, std::shared_ptr<FriendsResult> result);
    // The friend number (filed first) as lparam of its events.
    static void OnGetFriendInfo(std::uint32_t reqid, std::shared_ptr<FriendInfoResult> result);
    static void OnApplyForFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // A FriendOpResultImpl with the requester (filed second) and the service's text as lparam.
    static void OnAcceptUserApplyFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnRefuseUserApplyFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // Success and code 1809 (no longer a friend) post the removal with the friend number as
    // lparam; every other code, 1809 included, posts the failure.
    static void OnRemoveFriend(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // A FriendOpResultImpl of the first user found as lparam; none when nobody was found.
    static void OnSearchFriend(std::uint32_t reqid, std::shared_ptr<SearchFriendResult> result);
    static void OnEditFriendAlias(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnAddFriendGroup(std::uint32_t reqid, std::shared_ptr<AddFriendGroupResult> result);
    static void OnEditFriendGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnRemoveFriendGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnSortFriendGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnTransferFriendToGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
};

}  // namespace qel::pub
