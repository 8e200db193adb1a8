#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/base_result.h"
#include "parlo/service/result/block_results.h"
#include "parlo/service/result/user_results.h"
#include "parlo/types/user.h"

namespace parlo::service {

// Friends and friend groups. The Block functions answer from the local data on the caller's
// thread; the rest return a request id (0 when refused) and answer once on an SDK thread.
class PARLO_API Friend {
public:
    Friend() = default;
    Friend(const Friend&) = default;
    Friend(Friend&&) = default;
    Friend& operator=(const Friend&);
    Friend& operator=(Friend&&);

    static std::uint32_t AcceptUserApplyFriend(const std::wstring& applyCode, std::uint32_t friendNumber,
                                               std::uint32_t friendGroupId,
                                               result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t AddFriendGroup(const std::wstring& friendGroupName,
                                        result::ResultCallback<result::AddFriendGroupResult> callback);
    static std::uint32_t ApplyForFriend(std::uint32_t friendNumber, const std::wstring& applicationContent,
                                        std::uint32_t friendGroupId,
                                        result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditFriendAlias(std::uint32_t friendNumber, const std::wstring& friendAlias,
                                         result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditFriendGroup(std::uint32_t friendGroupId, const std::wstring& friendGroupName,
                                         result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t GetFriendInfo(std::uint32_t friendId,
                                       result::ResultCallback<result::FriendInfoResult> callback);
    static std::shared_ptr<result::FriendInfoResultBlock> GetFriendInfoBlock(std::uint32_t friendId);
    static std::uint32_t GetFriends(result::ResultCallback<result::FriendsResult> callback);
    static bool IsFriendBlock(std::uint32_t userId);
    static std::uint32_t RefuseUserApplyFriend(const std::wstring& applyCode, std::uint32_t friendNumber,
                                               bool foreverRefuse, const std::wstring& refuseContent,
                                               result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RemoveFriend(std::uint32_t friendNumber, bool isUnFriend,
                                      result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RemoveFriendGroup(std::uint32_t friendGroupId,
                                           result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t SearchFriend(const std::wstring& searchKey,
                                      result::ResultCallback<result::SearchFriendResult> callback);
    static std::uint32_t SortFriendGroup(const std::list<types::FriendGroup>& friendGroups,
                                         result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t TransferFriendToGroup(std::uint32_t friendGroupId, std::uint32_t friendNumber,
                                               result::ResultCallback<result::BaseResult> callback);
};

}  // namespace parlo::service
