#pragma once

// The group facade's asynchronous operations as one table: per operation the request name (the
// key of the duplicate check), the SDK function, the result handler, the kinds its arguments are
// sent and filed as, in argument order (the handlers read them back by index), and the argument
// that is trimmed first. The facade runs a row with the request manager's common pattern.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "parlo/service/group.h"
#include "svcbridge/group_service_handler.h"
#include "svcbridge/request_mgr.h"

namespace qel::pub::group_requests {

template <std::size_t N>
struct RequestName {
    char text[N];
    constexpr RequestName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

template <class... K>
struct Kinds {};

inline constexpr int kNotTrimmed = -1;

template <RequestName Name, auto Sdk, auto Handler, class ParamKinds, int Trimmed = kNotTrimmed>
struct Row {
    static constexpr const char* name = Name.text;
    static constexpr auto sdk = Sdk;
    static constexpr auto handler = Handler;
    using kinds = ParamKinds;
    static constexpr int trimmed = Trimmed;
};

// A copy without leading and trailing U+0020; other white space stays.
std::wstring TrimSpaces(const std::wstring& text);

// The SDK takes `internal` as a bool; the facade files the caller's 16-bit value.
template <auto Target>
std::uint32_t InternalAsBool(
    const std::wstring& groupName, std::int16_t internal, std::uint32_t enterId, bool openInvitation,
    const std::wstring& avatar, const std::list<std::uint32_t>& userNumbers,
    parlo::service::result::ResultCallback<parlo::service::result::AddGroupResult> callback) {
    return Target(groupName, internal != 0, enterId, openInvitation, avatar, userNumbers, callback);
}

// The SDK takes the user before the group here; the facade's order (and the filed one) is group
// first, so the numbers are handed over by name.
template <auto Target>
std::uint32_t UserBeforeGroup(
    const std::wstring& invitationCode, std::uint32_t groupNumber, std::uint32_t reqUserNumber,
    bool foreverRefuse, const std::wstring& refuseContent,
    parlo::service::result::ResultCallback<parlo::service::result::BaseResult> callback) {
    return Target(invitationCode, reqUserNumber, groupNumber, foreverRefuse, refuseContent, callback);
}

namespace table {

using parlo::service::Group;
using H = GroupServiceHandler;
using u32 = std::uint32_t;
using text = std::wstring;
using users = std::list<std::uint32_t>;
using Verification = parlo::types::GroupIdentityVerification;
using Attribute = parlo::types::GroupAttribute;
using NotifyState = parlo::types::GroupNotifyState;

// clang-format off
using AddGroup = Row<"parlo::service::Group::AddGroup", &InternalAsBool<&Group::AddGroup>, &H::OnAddGroup, Kinds<text, std::int16_t, u32, bool, text, users>>;
// Filed with fetchMembers, which only the handler reads; the SDK gets the group alone.
using GetGroupInfo = Row<"parlo::service::GroupService::GetGroupInfo", &Group::GetGroupInfo, &H::OnGetGroupInfo, Kinds<u32, std::int32_t>>;
using GetGroupInfos = Row<"parlo::service::Group::GetGroupInfos", &Group::GetGroupInfos, &H::OnGetGroupInfos, Kinds<users>>;
using ApplyUserJoinGroup = Row<"parlo::service::Group::ApplyUserJoinGroup", &Group::ApplyUserJoinGroup, &H::OnApplyUserJoinGroup, Kinds<u32, text>, 1>;
using AcceptUserApplyGroup = Row<"parlo::service::Group::AcceptUserApplyGroup", &Group::AcceptUserApplyGroup, &H::OnAcceptUserApplyGroup, Kinds<u32, text, u32>>;
using RefuseUserApplyGroup = Row<"parlo::service::Group::RefuseUserApplyGroup", &Group::RefuseUserApplyGroup, &H::OnRefuseUserApplyGroup, Kinds<u32, text, u32, bool, text>, 4>;
using QuitGroup = Row<"parlo::service::Group::QuitGroup", &Group::QuitGroup, &H::OnQuitGroup, Kinds<u32>>;
using DissolveGroup = Row<"parlo::service::Group::DissolveGroup", &Group::DissolveGroup, &H::OnDissolveGroup, Kinds<u32>>;
using InviteUserJoinGroup = Row<"parlo::service::Group::InviteUserJoinGroup", &Group::InviteUserJoinGroup, &H::OnInviteUserJoinGroup, Kinds<u32, u32, text>, 2>;
using InviteUsersJoinGroup = Row<"parlo::service::Group::InviteUsersJoinGroup", &Group::InviteUsersJoinGroup, &H::OnInviteUsersJoinGroup, Kinds<u32, users, text>, 2>;
using AcceptGroupInviteUser = Row<"parlo::service::Group::AcceptGroupInviteUser", &Group::AcceptGroupInviteUser, &H::OnAcceptGroupInviteUser, Kinds<text, u32, u32>>;
using RefuseGroupInviteUser = Row<"parlo::service::Group::RefuseGroupInviteUser", &UserBeforeGroup<&Group::RefuseGroupInviteUser>, &H::OnRefuseGroupInviteUser, Kinds<text, u32, u32, bool, text>, 4>;
using RemoveMemberFromGroup = Row<"parlo::service::Group::RemoveMemberFromGroup", &Group::RemoveMemberFromGroup, &H::OnRemoveMemberFromGroup, Kinds<u32, u32>>;
using SetupManager = Row<"parlo::service::Group::SetupManager", &Group::SetupManager, &H::OnSetupManager, Kinds<u32, u32>>;
using CancelManager = Row<"parlo::service::Group::CancelManager", &Group::CancelManager, &H::OnCancelManager, Kinds<u32, u32>>;
using OpenGroupInvitation = Row<"parlo::service::Group::OpenGroupInvitation", &Group::OpenGroupInvitation, &H::OnOpenGroupInvitation, Kinds<u32>>;
using CloseGroupInvitation = Row<"parlo::service::Group::CloseGroupInvitation", &Group::CloseGroupInvitation, &H::OnCloseGroupInvitation, Kinds<u32>>;
using ForbidTalkGroup = Row<"parlo::service::Group::ForbidTalkGroup", &Group::ForbidTalkGroup, &H::OnForbidTalkGroup, Kinds<u32, u32>>;
using ForbidTalkGroupUser = Row<"parlo::service::Group::ForbidTalkGroupUser", &Group::ForbidTalkGroupUser, &H::OnForbidTalkGroupUser, Kinds<u32, u32, u32>>;
using SetupReminder = Row<"parlo::service::Group::SetupReminder", &Group::SetupReminder, &H::OnSetupReminder, Kinds<u32>>;
using CancelReminder = Row<"parlo::service::Group::CancelReminder", &Group::CancelReminder, &H::OnCancelReminder, Kinds<u32>>;
using EditGroupName = Row<"parlo::service::Group::EditGroupName", &Group::EditGroupName, &H::OnEditGroupName, Kinds<u32, text>, 1>;
using EditGroupSynopsis = Row<"parlo::service::Group::EditGroupSynopsis", &Group::EditGroupSynopsis, &H::OnEditGroupSynopsis, Kinds<u32, text>, 1>;
using EditGroupBulletin = Row<"parlo::service::Group::EditGroupBulletin", &Group::EditGroupBulletin, &H::OnEditGroupBulletin, Kinds<u32, text>, 1>;
using EditGroupIdentityVerification = Row<"parlo::service::Group::EditGroupIdentityVerification", &Group::EditGroupIdentityVerification, &H::OnEditGroupIdentityVerification, Kinds<u32, Verification>>;
using EditGroupAvatar = Row<"parlo::service::Group::EditGroupAvatar", &Group::EditGroupAvatar, &H::OnEditGroupAvatar, Kinds<u32, text>, 1>;
using UpgradeToInternalGroup = Row<"parlo::service::Group::UpgradeToInternalGroup", &Group::UpgradeToInternalGroup, &H::OnUpgradeToInternalGroup, Kinds<u32, u32>>;
using EditGroupAttribute = Row<"parlo::service::Group::EditGroupAttribute", &Group::EditGroupAttribute, &H::OnEditGroupAttribute, Kinds<u32, Attribute>>;
using GetUserGroups = Row<"parlo::service::Group::GetUserGroups", &Group::GetUserGroups, &H::OnGetUserGroups, Kinds<>>;
using GetGroupMembers = Row<"parlo::service::Group::GetGroupMembers", &Group::GetGroupMembers, &H::OnGetGroupMembers, Kinds<u32, u32>>;
using SetGroupAlias = Row<"parlo::service::Group::SetGroupAlias", &Group::SetGroupAlias, &H::OnSetGroupAlias, Kinds<u32, text>, 1>;
using GetGroupMember = Row<"parlo::service::Group::GetGroupMember", &Group::GetGroupMember, &H::OnGetGroupMember, Kinds<u32, u32>>;
using SearchGroup = Row<"parlo::service::Group::SearchGroup", &Group::SearchGroup, &H::OnSearchGroup, Kinds<text>, 0>;
using SetForbidTalkGroup = Row<"parlo::service::Group::SetForbidTalkGroup", &Group::SetForbidTalkGroup, &H::OnSetForbidTalkGroup, Kinds<u32, std::uint16_t>>;
using AddBlacklist = Row<"parlo::service::Group::AddBlacklist", &Group::AddBlacklist, &H::OnAddBlacklist, Kinds<u32, users, u32>>;
using RemoveBlacklist = Row<"parlo::service::Group::RemoveBlacklist", &Group::RemoveBlacklist, &H::OnRemoveBlacklist, Kinds<u32, users>>;
using AddWhitelist = Row<"parlo::service::Group::AddWhitelist", &Group::AddWhitelist, &H::OnAddWhitelist, Kinds<u32, users>>;
using RemoveWhitelist = Row<"parlo::service::Group::RemoveWhitelist", &Group::RemoveWhitelist, &H::OnRemoveWhitelist, Kinds<u32, users>>;
using GetUserTalkStatusGroup = Row<"parlo::service::Group::GetUserTalkStatusGroup", &Group::GetUserTalkStatusGroup, &H::OnGetUserTalkStatusGroup, Kinds<u32, u32>>;
using GetGroupConversationPermission = Row<"parlo::service::Group::GetGroupConversationPermission", &Group::GetGroupConversationPermission, &H::OnGetGroupConversationPermission, Kinds<u32>>;
using UpdateJoinGroupNotificationStatus = Row<"parlo::service::Group::UpdateJoinGroupNotificationStatus", &Group::UpdateJoinGroupNotificationStatus, &H::OnUpdateJoinGroupNotificationStatus, Kinds<u32, NotifyState>>;
using UpdateLeaveGroupNotificationStatus = Row<"parlo::service::Group::UpdateLeaveGroupNotificationStatus", &Group::UpdateLeaveGroupNotificationStatus, &H::OnUpdateLeaveGroupNotificationStatus, Kinds<u32, NotifyState>>;
using GetGroupNoticeSets = Row<"parlo::service::Group::GetGroupNoticeSets", &Group::GetGroupNoticeSets, &H::OnGetGroupNoticeSets, Kinds<u32>>;
// clang-format on

}  // namespace table

// The value of argument `Index` as the row files and sends it.
template <class Kind, int Index, int Trimmed, class Arg>
Kind AsFiled(const Arg& arg) {
    if constexpr (Index == Trimmed)
        return TrimSpaces(arg);
    else
        return static_cast<Kind>(arg);
}

template <class R, class Sdk, class... K, std::size_t... I, class... Args>
std::uint32_t IssueKinds(Sdk sdk, Kinds<K...>, std::index_sequence<I...>, const Args&... args) {
    static_assert(sizeof...(K) == sizeof...(Args), "one argument per filed kind");
    return requestMgr().DoRequest(sdk, R::name, R::handler,
                                  AsFiled<K, static_cast<int>(I), R::trimmed>(args)...);
}

// Row `R` through the common pattern with `sdk` in place of the row's SDK function (tests pass
// a recorder with the same parameters).
template <class R, class Sdk, class... Args>
std::uint32_t IssueWith(Sdk sdk, const Args&... args) {
    return IssueKinds<R>(sdk, typename R::kinds{}, std::index_sequence_for<Args...>{}, args...);
}

template <class R, class... Args>
std::uint32_t Issue(const Args&... args) {
    return IssueWith<R>(R::sdk, args...);
}

}  // namespace qel::pub::group_requests
