// The friend facade: friends, friend groups and friend applications on the friend service, and
// two answers from the local contacts database.

#include "parlo/service/friend.h"

#include <set>

#include "parlo_clients/friend_changes.h"
#include "parlo_clients/friend_requests.h"
#include "parlo_core/utils.h"
#include "parlo_managers/friend_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

namespace {

using common::Utils;
using manager::serviceCenterMgr;

// The facade's list read replaces the whole local friend list with the service's.
constexpr bool kReplaceStoredFriends = true;
// A single friend read stores the reply without telling the friend sync handler.
constexpr bool kNotifySyncHandler = false;

}  // namespace

// Defaulted here and not at its first declaration, the operator counts as user-provided. Friend is
// therefore not trivially copyable, and code must not copy it with memcpy; the memberwise copy is
// compiled in this source file.
Friend& Friend::operator=(const Friend&) = default;
Friend& Friend::operator=(Friend&&) = default;

std::uint32_t Friend::AcceptUserApplyFriend(const std::wstring& applyCode, std::uint32_t friendNumber,
                                            std::uint32_t friendGroupId,
                                            result::ResultCallback<result::BaseResult> callback) {
    // The friend's number precedes the group's here, while TransferFriendToGroup takes them the
    // other way round. Both are plain unsigned numbers, so a mix-up compiles: friend 7 into group
    // 2 is (code, 7, 2) here but (2, 7) there.
    return serviceCenterMgr.doService<friends::AcceptUserApplyFriend>(callback, Utils::toUTF8(applyCode),
                                                                      friendNumber, friendGroupId);
}

std::uint32_t Friend::AddFriendGroup(const std::wstring& friendGroupName,
                                     result::ResultCallback<result::AddFriendGroupResult> callback) {
    return serviceCenterMgr.doService<friends::AddFriendGroup>(callback, Utils::toUTF8(friendGroupName));
}

std::uint32_t Friend::ApplyForFriend(std::uint32_t friendNumber, const std::wstring& applicationContent,
                                     std::uint32_t friendGroupId,
                                     result::ResultCallback<result::BaseResult> callback) {
    // The text sits between the two numbers, so exchanging it with either one fails to compile.
    // Exchanging the two numbers does not.
    return serviceCenterMgr.doService<friends::ApplyForFriend>(
        callback, friendNumber, Utils::toUTF8(applicationContent), friendGroupId);
}

std::uint32_t Friend::EditFriendAlias(std::uint32_t friendNumber, const std::wstring& friendAlias,
                                      result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<friends::EditFriendAlias>(callback, friendNumber,
                                                                Utils::toUTF8(friendAlias));
}

std::uint32_t Friend::EditFriendGroup(std::uint32_t friendGroupId, const std::wstring& friendGroupName,
                                      result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<friends::EditFriendGroup>(callback, friendGroupId,
                                                                Utils::toUTF8(friendGroupName));
}

std::uint32_t Friend::GetFriendInfo(std::uint32_t friendId,
                                    result::ResultCallback<result::FriendInfoResult> callback) {
    // The request takes a set of numbers, so a single friend is asked for as a set with one
    // element. The callback still receives the one-friend result type, not the list type of
    // GetFriends.
    return serviceCenterMgr.doService<friends::GetUserFriends>(callback, std::set<std::uint32_t>{friendId},
                                                               kNotifySyncHandler);
}

std::shared_ptr<result::FriendInfoResultBlock> Friend::GetFriendInfoBlock(std::uint32_t friendId) {
    // The same request class serves the Block read, but here it gets a bare signed number in place
    // of the set and no notify flag. The answer is returned directly, with no callback.
    return serviceCenterMgr.doServiceBlock<friends::GetUserFriends>(static_cast<std::int32_t>(friendId));
}

std::uint32_t Friend::GetFriends(result::ResultCallback<result::FriendsResult> callback) {
    return serviceCenterMgr.doService<friends::GetFriends>(callback, kReplaceStoredFriends);
}

bool Friend::IsFriendBlock(std::uint32_t userId) {
    // The answer comes straight from the manager on the calling thread, without a request number
    // or a callback. A bool has no room for a failure, so a caller cannot tell "not a friend" from
    // a lookup that found nothing.
    return manager::friendMgr.isFriend(userId);
}

std::uint32_t Friend::RefuseUserApplyFriend(const std::wstring& applyCode, std::uint32_t friendNumber,
                                            bool foreverRefuse, const std::wstring& refuseContent,
                                            result::ResultCallback<result::BaseResult> callback) {
    // The flag separates the number from the refusal text, and both texts are converted on the
    // way. An empty refusal text is passed on like any other.
    return serviceCenterMgr.doService<friends::RefuseUserApplyFriend>(
        callback, Utils::toUTF8(applyCode), friendNumber, foreverRefuse, Utils::toUTF8(refuseContent));
}

std::uint32_t Friend::RemoveFriend(std::uint32_t friendNumber, bool isUnFriend,
                                   result::ResultCallback<result::BaseResult> callback) {
    // The flag is handed on as given and does not decide here whether anything is sent: with
    // isUnFriend false the RemoveFriend request is made just the same.
    return serviceCenterMgr.doService<friends::RemoveFriend>(callback, friendNumber, isUnFriend);
}

std::uint32_t Friend::RemoveFriendGroup(std::uint32_t friendGroupId,
                                        result::ResultCallback<result::BaseResult> callback) {
    // Just the group's id goes along. A caller who wants its friends in a particular group has to
    // move them with TransferFriendToGroup, as this call has no argument for a destination.
    return serviceCenterMgr.doService<friends::RemoveFriendGroup>(callback, friendGroupId);
}

std::uint32_t Friend::SearchFriend(const std::wstring& searchKey,
                                   result::ResultCallback<result::SearchFriendResult> callback) {
    // The key is searched as typed: nothing here trims it or turns an empty one away.
    return serviceCenterMgr.doService<friends::SearchFriend>(callback, Utils::toUTF8(searchKey));
}

// The records have no fingerprint of their own, so a sort neither joins a running one nor is
// joined: two sorts of as many groups in different orders are both sent.
std::uint32_t Friend::SortFriendGroup(const std::list<types::FriendGroup>& friendGroups,
                                      result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<friends::SortFriendGroup>(callback,
                                                                common::SchemaConvertor::To(friendGroups));
}

std::uint32_t Friend::TransferFriendToGroup(std::uint32_t friendGroupId, std::uint32_t friendNumber,
                                            result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<friends::TransferFriendToGroup>(callback, friendGroupId, friendNumber);
}

}  // namespace parlo::service
