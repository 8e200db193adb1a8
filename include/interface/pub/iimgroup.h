#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace parlo::types {
enum class GroupIdentityVerification : std::int32_t;
enum class GroupAttribute : std::int32_t;
enum class GroupNotifyState : std::int32_t;
}  // namespace parlo::types

namespace parlo::service::result {
struct GroupInfoResultBlock;
struct GroupMembersResultBlock;
struct GroupMemberResultBlock;
}  // namespace parlo::service::result

namespace qel::glb {
class itribe_member_info;
}  // namespace qel::glb

namespace qel::pub {

// The SDK bridge's group facade ("idll.svcbridge.dll", interface name "IImGroup"). An
// asynchronous operation returns the request's id (0 when the SDK refused it) and its answer
// arrives later as a host event; the Block operations return the SDK's record unchanged; the
// two lookups answer from the global data's group cache and start a fetch when it cannot.
// Declaration order is slot order.
class IImGroup : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IImGroup";

    using GroupIdentityVerification = parlo::types::GroupIdentityVerification;
    using GroupAttribute = parlo::types::GroupAttribute;
    using GroupNotifyState = parlo::types::GroupNotifyState;
    using UserNumbers = std::list<uint32_t>;

    // The caller's name is trimmed in place; the signed-in user is left out of the members.
    virtual uint32_t AddGroup(std::wstring& groupName, int16_t internal, uint32_t enterId,
                              bool openInvitation, const std::wstring& avatar,
                              const UserNumbers& userNumbers) = 0;
    // fetchMembers non-zero: the member list is fetched too when the cache lacks it.
    virtual uint32_t GetGroupInfo(uint32_t groupNumber, int32_t fetchMembers) = 0;
    virtual std::shared_ptr<parlo::service::result::GroupInfoResultBlock> GetGroupInfoBlock(
        uint32_t groupNumber) = 0;
    virtual uint32_t GetGroupInfos(const UserNumbers& groupNumbers) = 0;
    virtual uint32_t ApplyUserJoinGroup(uint32_t groupNumber, const std::wstring& applicationContent) = 0;
    virtual uint32_t AcceptUserApplyGroup(uint32_t reqUserNumber, const std::wstring& applyCode,
                                          uint32_t groupNumber) = 0;
    virtual uint32_t RefuseUserApplyGroup(uint32_t reqUserNumber, const std::wstring& applyCode,
                                          uint32_t groupNumber, bool foreverRefuse,
                                          const std::wstring& refuseContent) = 0;
    virtual uint32_t QuitGroup(uint32_t groupNumber) = 0;
    virtual uint32_t DissolveGroup(uint32_t groupNumber) = 0;
    virtual uint32_t InviteUserJoinGroup(uint32_t groupNumber, uint32_t reqUserNumber,
                                         const std::wstring& remark) = 0;
    virtual uint32_t InviteUsersJoinGroup(uint32_t groupNumber, const UserNumbers& reqUserNumbers,
                                          const std::wstring& remark) = 0;
    virtual uint32_t AcceptGroupInviteUser(const std::wstring& invitationCode, uint32_t groupNumber,
                                           uint32_t reqUserNumber) = 0;
    virtual uint32_t RefuseGroupInviteUser(const std::wstring& invitationCode, uint32_t groupNumber,
                                           uint32_t reqUserNumber, bool foreverRefuse,
                                           const std::wstring& refuseContent) = 0;
    virtual uint32_t RemoveMemberFromGroup(uint32_t groupNumber, uint32_t reqUserNumber) = 0;
    virtual uint32_t SetupManager(uint32_t groupNumber, uint32_t reqUserNumber) = 0;
    virtual uint32_t CancelManager(uint32_t groupNumber, uint32_t reqUserNumber) = 0;
    virtual uint32_t OpenGroupInvitation(uint32_t groupNumber) = 0;
    virtual uint32_t CloseGroupInvitation(uint32_t groupNumber) = 0;
    virtual uint32_t ForbidTalkGroup(uint32_t groupNumber, uint32_t duration) = 0;
    virtual uint32_t ForbidTalkGroupUser(uint32_t groupNumber, uint32_t reqUserNumber, uint32_t duration) = 0;
    virtual uint32_t SetupReminder(uint32_t groupNumber) = 0;
    virtual uint32_t CancelReminder(uint32_t groupNumber) = 0;
    virtual uint32_t EditGroupName(uint32_t groupNumber, const std::wstring& groupName) = 0;
    virtual uint32_t EditGroupSynopsis(uint32_t groupNumber, const std::wstring& synopsis) = 0;
    virtual uint32_t EditGroupBulletin(uint32_t groupNumber, const std::wstring& bulletin) = 0;
    virtual uint32_t EditGroupIdentityVerification(uint32_t groupNumber,
                                                   GroupIdentityVerification identityVerification) = 0;
    virtual uint32_t EditGroupAvatar(uint32_t groupNumber, const std::wstring& avatar) = 0;
    virtual uint32_t UpgradeToInternalGroup(uint32_t groupNumber, uint32_t enterId) = 0;
    virtual uint32_t EditGroupAttribute(uint32_t groupNumber, GroupAttribute attribute) = 0;
    virtual uint32_t GetUserGroups() = 0;
    virtual uint32_t GetGroupMembers(uint32_t groupNumber, uint32_t limit) = 0;
    virtual std::shared_ptr<parlo::service::result::GroupMembersResultBlock> GetGroupMembersBlock(
        uint32_t groupNumber, uint32_t limit) = 0;
    virtual uint32_t SetGroupAlias(uint32_t groupNumber, const std::wstring& groupAlias) = 0;
    virtual uint32_t GetGroupMember(uint32_t groupNumber, uint32_t reqUserNumber) = 0;
    virtual std::shared_ptr<parlo::service::result::GroupMemberResultBlock> GetGroupMemberBlock(
        uint32_t groupNumber, uint32_t reqUserNumber) = 0;
    virtual uint32_t SearchGroup(const std::wstring& searchKey) = 0;
    virtual uint32_t SetForbidTalkGroup(uint32_t groupNumber, uint16_t forbidTalk) = 0;
    virtual uint32_t AddBlacklist(uint32_t groupNumber, const UserNumbers& reqUserNumberList,
                                  uint32_t duration) = 0;
    virtual uint32_t RemoveBlacklist(uint32_t groupNumber, const UserNumbers& reqUserNumberList) = 0;
    virtual uint32_t AddWhitelist(uint32_t groupNumber, const UserNumbers& reqUserNumberList) = 0;
    virtual uint32_t RemoveWhitelist(uint32_t groupNumber, const UserNumbers& reqUserNumberList) = 0;
    virtual uint32_t GetUserTalkStatusGroup(uint32_t groupNumber, uint32_t reqUserNumber) = 0;
    virtual uint32_t GetGroupConversationPermission(uint32_t groupNumber) = 0;
    virtual uint32_t UpdateJoinGroupNotificationStatus(uint32_t groupNumber,
                                                       GroupNotifyState groupNotifyState) = 0;
    virtual uint32_t UpdateLeaveGroupNotificationStatus(uint32_t groupNumber,
                                                        GroupNotifyState groupNotifyState) = 0;
    virtual uint32_t GetGroupNoticeSets(uint32_t groupNumber) = 0;
    // True with a copy of the cached member record (the caller's); else false and a
    // GetGroupMember request is started. The third argument is not read.
    virtual bool GetGroupMemberCachedOrFetch(uint32_t groupNumber, uint32_t userNumber, uint32_t unused,
                                             glb::itribe_member_info** out) = 0;
    // The same with the member's display name; `out` always receives a string to release.
    virtual bool GetGroupMemberInfoCachedOrFetch(uint32_t groupNumber, uint32_t userNumber, uint32_t unused,
                                                 kx::istr** out) = 0;
};

}  // namespace qel::pub
