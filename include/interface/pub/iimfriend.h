#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/service/result/block_results.h>
#include <parlo/types/user.h>
#include <string>

#include "interface/interface_base.h"
#include "interface/module_ids.h"
#include "interface/pub/friend_op_result.h"

namespace qel::pub {

// The SDK bridge's friend facade ("idll.svcbridge.dll"): the friend list, friend requests,
// removal, aliases, the search for users to befriend and the friend groups. The asynchronous
// operations return the request's id (0 when refused) and, for some, answer by host event.
// Declaration order is slot order.
class IImFriend : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::IImFriend;

    virtual uint32_t GetFriends() = 0;
    virtual uint32_t GetFriendInfo(uint32_t friendNumber) = 0;
    virtual std::shared_ptr<parlo::service::result::FriendInfoResultBlock> GetFriendInfoBlock(
        uint32_t friendNumber) = 0;
    virtual uint32_t ApplyForFriend(uint32_t friendNumber, const std::wstring& applicationContent,
                                    uint32_t friendGroupId) = 0;
    virtual uint32_t AcceptUserApplyFriend(const std::wstring& applyCode, uint32_t friendNumber,
                                           uint32_t friendGroupId) = 0;
    // Any flag other than 0 refuses for ever.
    virtual uint32_t RefuseUserApplyFriend(const std::wstring& applyCode, uint32_t friendNumber,
                                           int16_t foreverRefuse, const std::wstring& refuseContent) = 0;
    virtual bool IsFriendBlock(uint32_t friendNumber) = 0;
    // Any flag other than 0 also removes the user from the other side's list.
    virtual uint32_t RemoveFriend(uint32_t friendNumber, int16_t isUnFriend) = 0;
    virtual uint32_t EditFriendAlias(uint32_t friendNumber, const std::wstring& friendAlias) = 0;
    virtual uint32_t SearchFriend(const std::wstring& searchKey) = 0;
    virtual uint32_t AddFriendGroup(const std::wstring& friendGroupName) = 0;
    virtual uint32_t EditFriendGroup(uint32_t friendGroupId, const std::wstring& friendGroupName) = 0;
    virtual uint32_t RemoveFriendGroup(uint32_t friendGroupId) = 0;
    virtual uint32_t SortFriendGroup(const std::list<parlo::types::FriendGroup>& friendGroups) = 0;
    virtual uint32_t TransferFriendToGroup(uint32_t friendGroupId, uint32_t friendNumber) = 0;
};

}  // namespace qel::pub
