#pragma once

#include "interface/pub/iimfriend.h"

namespace qel::pub {

// The friend facade: each asynchronous operation is one request of the SDK's Friend class,
// filed under "parlo::service::Friend::<operation>" with its arguments in argument order.
class ParloFriendImpl : public IImFriend {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t GetFriends() override;
    uint32_t GetFriendInfo(uint32_t friendNumber) override;
    std::shared_ptr<parlo::service::result::FriendInfoResultBlock> GetFriendInfoBlock(
        uint32_t friendNumber) override;
    uint32_t ApplyForFriend(uint32_t friendNumber, const std::wstring& applicationContent,
                            uint32_t friendGroupId) override;
    uint32_t AcceptUserApplyFriend(const std::wstring& applyCode, uint32_t friendNumber,
                                   uint32_t friendGroupId) override;
    uint32_t RefuseUserApplyFriend(const std::wstring& applyCode, uint32_t friendNumber,
                                   int16_t foreverRefuse, const std::wstring& refuseContent) override;
    bool IsFriendBlock(uint32_t friendNumber) override;
    uint32_t RemoveFriend(uint32_t friendNumber, int16_t isUnFriend) override;
    uint32_t EditFriendAlias(uint32_t friendNumber, const std::wstring& friendAlias) override;
    uint32_t SearchFriend(const std::wstring& searchKey) override;
    uint32_t AddFriendGroup(const std::wstring& friendGroupName) override;
    uint32_t EditFriendGroup(uint32_t friendGroupId, const std::wstring& friendGroupName) override;
    uint32_t RemoveFriendGroup(uint32_t friendGroupId) override;
    uint32_t SortFriendGroup(const std::list<parlo::types::FriendGroup>& friendGroups) override;
    uint32_t TransferFriendToGroup(uint32_t friendGroupId, uint32_t friendNumber) override;
};

// The process's one friend facade.
ParloFriendImpl& friendFacade();

}  // namespace qel::pub
