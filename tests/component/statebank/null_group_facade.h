/*
 * Answers group calls on the spot with fixed values and no side effects: a request gives 0, a
 * block read gives a null shared_ptr, and the cached lookups give false. The methods share no data
 * and do not call each other, so one object can serve calls in any order. Each body carries
 * override, so a signature that drifts from IImGroup stops the build here instead of quietly
 * becoming an unrelated overload.
 */
#pragma once

#include "interface/pub/iimgroup.h"

// The SDK bridge's group facade with every operation refused: requests return 0, Block reads
// null, lookups false. Stand-ins derive from it and answer the operations they care about.
class null_group_facade : public qel::pub::IImGroup {
public:
    // Empty because the object keeps no reference count: releasing it never destroys it, and its
    // lifetime stays with the code that created it.
    void release() override {}
    // Refuses every interface name and leaves the out pointer as the caller set it.
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"IImGroup"; }

    // The first string is a non-const reference, the one argument an implementation could write
    // back. It stays as the caller passed it, so no value can be read from it after the 0.
    uint32_t AddGroup(std::wstring&, int16_t, uint32_t, bool, const std::wstring&,
                      const UserNumbers&) override {
        return 0;
    }
    uint32_t GetGroupInfo(uint32_t, int32_t) override { return 0; }
    std::shared_ptr<parlo::service::result::GroupInfoResultBlock> GetGroupInfoBlock(uint32_t) override {
        return nullptr;
    }
    uint32_t GetGroupInfos(const UserNumbers&) override { return 0; }
    uint32_t ApplyUserJoinGroup(uint32_t, const std::wstring&) override { return 0; }
    uint32_t AcceptUserApplyGroup(uint32_t, const std::wstring&, uint32_t) override { return 0; }
    uint32_t RefuseUserApplyGroup(uint32_t, const std::wstring&, uint32_t, bool,
                                  const std::wstring&) override {
        return 0;
    }
    uint32_t QuitGroup(uint32_t) override { return 0; }
    uint32_t DissolveGroup(uint32_t) override { return 0; }
    uint32_t InviteUserJoinGroup(uint32_t, uint32_t, const std::wstring&) override { return 0; }
    uint32_t InviteUsersJoinGroup(uint32_t, const UserNumbers&, const std::wstring&) override { return 0; }
    uint32_t AcceptGroupInviteUser(const std::wstring&, uint32_t, uint32_t) override { return 0; }
    uint32_t RefuseGroupInviteUser(const std::wstring&, uint32_t, uint32_t, bool,
                                   const std::wstring&) override {
        return 0;
    }
    uint32_t RemoveMemberFromGroup(uint32_t, uint32_t) override { return 0; }
    uint32_t SetupManager(uint32_t, uint32_t) override { return 0; }
    uint32_t CancelManager(uint32_t, uint32_t) override { return 0; }
    uint32_t OpenGroupInvitation(uint32_t) override { return 0; }
    uint32_t CloseGroupInvitation(uint32_t) override { return 0; }
    uint32_t ForbidTalkGroup(uint32_t, uint32_t) override { return 0; }
    uint32_t ForbidTalkGroupUser(uint32_t, uint32_t, uint32_t) override { return 0; }
    uint32_t SetupReminder(uint32_t) override { return 0; }
    uint32_t CancelReminder(uint32_t) override { return 0; }
    uint32_t EditGroupName(uint32_t, const std::wstring&) override { return 0; }
    uint32_t EditGroupSynopsis(uint32_t, const std::wstring&) override { return 0; }
    uint32_t EditGroupBulletin(uint32_t, const std::wstring&) override { return 0; }
    uint32_t EditGroupIdentityVerification(uint32_t, GroupIdentityVerification) override { return 0; }
    uint32_t EditGroupAvatar(uint32_t, const std::wstring&) override { return 0; }
    uint32_t UpgradeToInternalGroup(uint32_t, uint32_t) override { return 0; }
    uint32_t EditGroupAttribute(uint32_t, GroupAttribute) override { return 0; }
    // The call ends with the 0 and no group list follows from here, so a test that needs groups
    // has to override this and supply them itself.
    uint32_t GetUserGroups() override { return 0; }
    uint32_t GetGroupMembers(uint32_t, uint32_t) override { return 0; }
    // A null block is not the same as a group without members: the caller has no list to walk, not
    // an empty one.
    std::shared_ptr<parlo::service::result::GroupMembersResultBlock> GetGroupMembersBlock(uint32_t,
                                                                                          uint32_t) override {
        return nullptr;
    }
    uint32_t SetGroupAlias(uint32_t, const std::wstring&) override { return 0; }
    uint32_t GetGroupMember(uint32_t, uint32_t) override { return 0; }
    std::shared_ptr<parlo::service::result::GroupMemberResultBlock> GetGroupMemberBlock(uint32_t,
                                                                                        uint32_t) override {
        return nullptr;
    }
    uint32_t SearchGroup(const std::wstring&) override { return 0; }
    uint32_t SetForbidTalkGroup(uint32_t, uint16_t) override { return 0; }
    uint32_t AddBlacklist(uint32_t, const UserNumbers&, uint32_t) override { return 0; }
    uint32_t RemoveBlacklist(uint32_t, const UserNumbers&) override { return 0; }
    uint32_t AddWhitelist(uint32_t, const UserNumbers&) override { return 0; }
    uint32_t RemoveWhitelist(uint32_t, const UserNumbers&) override { return 0; }
    uint32_t GetUserTalkStatusGroup(uint32_t, uint32_t) override { return 0; }
    uint32_t GetGroupConversationPermission(uint32_t) override { return 0; }
    uint32_t UpdateJoinGroupNotificationStatus(uint32_t, GroupNotifyState) override { return 0; }
    uint32_t UpdateLeaveGroupNotificationStatus(uint32_t, GroupNotifyState) override { return 0; }
    uint32_t GetGroupNoticeSets(uint32_t) override { return 0; }
    // Reports a miss and, despite its name, fetches nothing. The out pointer keeps its old value,
    // so a caller that tests the pointer rather than the result must have set it to null first.
    bool GetGroupMemberCachedOrFetch(uint32_t, uint32_t, uint32_t, qel::glb::itribe_member_info**) override {
        return false;
    }
    // The same miss for the text form: no string object is handed over, so the caller has nothing
    // to release.
    bool GetGroupMemberInfoCachedOrFetch(uint32_t, uint32_t, uint32_t, qel::kx::istr**) override {
        return false;
    }
};
