#include "svcbridge/parlo_friend_impl.h"

#include "parlo/service/friend.h"
#include "svcbridge/friend_service_handler.h"
#include "svcbridge/request_mgr.h"

namespace qel::pub {
namespace {

using parlo::service::Friend;
using parlo::service::result::BaseResult;
using parlo::service::result::ResultCallback;

// The two operations whose 16-bit flag the SDK takes as a boolean: the flag is filed as given
// and any value other than 0 goes to the SDK as true.
std::uint32_t refuseWithFlag(const std::wstring& applyCode, std::uint32_t friendNumber,
                             std::int16_t foreverRefuse, const std::wstring& refuseContent,
                             ResultCallback<BaseResult> callback) {
    return Friend::RefuseUserApplyFriend(applyCode, friendNumber, foreverRefuse != 0, refuseContent,
                                         callback);
}

std::uint32_t removeWithFlag(std::uint32_t friendNumber, std::int16_t isUnFriend,
                             ResultCallback<BaseResult> callback) {
    return Friend::RemoveFriend(friendNumber, isUnFriend != 0, callback);
}

}  // namespace

using FriendHandler = FriendServiceHandler;

#define QEL_FRIEND_REQUEST(function, operation, ...)                        \
    requestMgr().DoRequest(function, "parlo::service::Friend::" #operation, \
                           FriendHandler::On##operation __VA_OPT__(, ) __VA_ARGS__)

uint32_t ParloFriendImpl::GetFriends() {
    return QEL_FRIEND_REQUEST(Friend::GetFriends, GetFriends);
}

uint32_t ParloFriendImpl::GetFriendInfo(uint32_t friendNumber) {
    return QEL_FRIEND_REQUEST(Friend::GetFriendInfo, GetFriendInfo, friendNumber);
}

std::shared_ptr<parlo::service::result::FriendInfoResultBlock> ParloFriendImpl::GetFriendInfoBlock(
    uint32_t friendNumber) {
    return Friend::GetFriendInfoBlock(friendNumber);
}

uint32_t ParloFriendImpl::ApplyForFriend(uint32_t friendNumber, const std::wstring& applicationContent,
                                         uint32_t friendGroupId) {
    return QEL_FRIEND_REQUEST(Friend::ApplyForFriend, ApplyForFriend, friendNumber, applicationContent,
                              friendGroupId);
}

uint32_t ParloFriendImpl::AcceptUserApplyFriend(const std::wstring& applyCode, uint32_t friendNumber,
                                                uint32_t friendGroupId) {
    return QEL_FRIEND_REQUEST(Friend::AcceptUserApplyFriend, AcceptUserApplyFriend, applyCode, friendNumber,
                              friendGroupId);
}

uint32_t ParloFriendImpl::RefuseUserApplyFriend(const std::wstring& applyCode, uint32_t friendNumber,
                                                int16_t foreverRefuse, const std::wstring& refuseContent) {
    return QEL_FRIEND_REQUEST(refuseWithFlag, RefuseUserApplyFriend, applyCode, friendNumber, foreverRefuse,
                              refuseContent);
}

bool ParloFriendImpl::IsFriendBlock(uint32_t friendNumber) {
    return Friend::IsFriendBlock(friendNumber);
}

uint32_t ParloFriendImpl::RemoveFriend(uint32_t friendNumber, int16_t isUnFriend) {
    return QEL_FRIEND_REQUEST(removeWithFlag, RemoveFriend, friendNumber, isUnFriend);
}

uint32_t ParloFriendImpl::EditFriendAlias(uint32_t friendNumber, const std::wstring& friendAlias) {
    return QEL_FRIEND_REQUEST(Friend::EditFriendAlias, EditFriendAlias, friendNumber, friendAlias);
}

uint32_t ParloFriendImpl::SearchFriend(const std::wstring& searchKey) {
    return QEL_FRIEND_REQUEST(Friend::SearchFriend, SearchFriend, searchKey);
}

uint32_t ParloFriendImpl::AddFriendGroup(const std::wstring& friendGroupName) {
    return QEL_FRIEND_REQUEST(Friend::AddFriendGroup, AddFriendGroup, friendGroupName);
}

uint32_t ParloFriendImpl::EditFriendGroup(uint32_t friendGroupId, const std::wstring& friendGroupName) {
    return QEL_FRIEND_REQUEST(Friend::EditFriendGroup, EditFriendGroup, friendGroupId, friendGroupName);
}

uint32_t ParloFriendImpl::RemoveFriendGroup(uint32_t friendGroupId) {
    return QEL_FRIEND_REQUEST(Friend::RemoveFriendGroup, RemoveFriendGroup, friendGroupId);
}

uint32_t ParloFriendImpl::SortFriendGroup(const std::list<parlo::types::FriendGroup>& friendGroups) {
    return QEL_FRIEND_REQUEST(Friend::SortFriendGroup, SortFriendGroup, friendGroups);
}

uint32_t ParloFriendImpl::TransferFriendToGroup(uint32_t friendGroupId, uint32_t friendNumber) {
    return QEL_FRIEND_REQUEST(Friend::TransferFriendToGroup, TransferFriendToGroup, friendGroupId,
                              friendNumber);
}

#undef QEL_FRIEND_REQUEST

ParloFriendImpl& friendFacade() {
    static ParloFriendImpl facade;
    return facade;
}

}  // namespace qel::pub
