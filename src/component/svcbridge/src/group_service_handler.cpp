#include "svcbridge/group_service_handler.h"

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "interface/pub/igroup_op_result.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/group_globals.h"
#include "svcbridge/handle_request_result.h"
#include "svcbridge/parlo_group_impl.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using Request = std::shared_ptr<RequestParam>;

constexpr int32_t kSuccess = 200;

// Completes the request; null (logged under the handler's name) when the id was never filed.
Request complete(const wchar_t* handler, int line, std::uint32_t reqid,
                 const std::shared_ptr<parlo::service::result::BaseResult>& result) {
    Request request = HandleRequestResult(QEL_WFILE, line, handler, reqid, result);
    if (!request) QEL_LOG_ERROR(L"%ls: request %u is not filed, nothing posted", handler, reqid);
    return request;
}

bool succeeded(const std::shared_ptr<parlo::service::result::BaseResult>& result) {
    return result && result->resultcode == kSuccess;
}

intptr_t codeOf(const std::shared_ptr<parlo::service::result::BaseResult>& result) {
    return result ? result->resultcode : 0;
}

void post(int32_t type, int32_t event, const std::shared_ptr<parlo::service::result::BaseResult>& result,
          intptr_t lparam = 0) {
    notify_event(type, event, codeOf(result), lparam, nullptr);
}

// The events of the two outcomes (0: none). Failure events are never data-change broadcasts.
struct Outcome {
    int32_t successType;
    int32_t onSuccess;
    int32_t onFailure;
};

void answer(const wchar_t* handler, int line, std::uint32_t reqid,
            const std::shared_ptr<parlo::service::result::BaseResult>& result, Outcome outcome) {
    if (!complete(handler, line, reqid, result)) return;
    const bool ok = succeeded(result);
    const int32_t event = ok ? outcome.onSuccess : outcome.onFailure;
    if (event) post(ok ? outcome.successType : ev::type_service, event, result);
}

// The answer to an application or invitation, on success and on failure alike: the code as
// wparam, the result object as lparam and as the payload's first object (its one reference).
void answerWithOpResult(const wchar_t* handler, int line, std::uint32_t reqid,
                        const std::shared_ptr<parlo::service::result::BaseResult>& result, int32_t event,
                        std::size_t userIndex, std::size_t groupIndex) {
    const Request request = complete(handler, line, reqid, result);
    if (!request) return;
    auto* outcome = new GroupOpResultImpl;
    outcome->userNumber = request->Get<std::uint32_t>(userIndex);
    outcome->groupNumber = request->Get<std::uint32_t>(groupIndex);
    if (result) outcome->message->assign(result->resultmsg.c_str());
    qel::kx::event_param payload;
    payload.obj1 = outcome;
    notify_event(ev::type_service, event, codeOf(result), reinterpret_cast<intptr_t>(outcome), &payload);
}

bool isGroupCached(std::uint32_t groupNumber) {
    return withCachedGroup(groupNumber, [](qel::glb::itribe_info&) {});
}

// Success for a cached group posts `onSuccess`; any other outcome `onFailure`.
void answerForCachedGroup(const wchar_t* handler, int line, std::uint32_t reqid,
                          const std::shared_ptr<parlo::service::result::BaseResult>& result,
                          int32_t onSuccess, int32_t onFailure) {
    const Request request = complete(handler, line, reqid, result);
    if (!request) return;
    const bool ok = succeeded(result) && isGroupCached(request->Get<std::uint32_t>(0));
    post(ev::type_service, ok ? onSuccess : onFailure, result);
}

constexpr Outcome infoChanged{ev::type_data, ev::EVT_GROUP_INFO_CHANGED, 0};

}  // namespace

#define QEL_GROUP_HANDLER(name) L"GroupServiceHandler::" #name, __LINE__

void GroupServiceHandler::OnAddGroup(std::uint32_t reqid, std::shared_ptr<AddGroupResult> result) {
    answer(QEL_GROUP_HANDLER(OnAddGroup), reqid, result,
           {ev::type_service, ev::EVT_ADD_GROUP_SUCCESS, ev::EVT_ADD_GROUP_FAILED});
}

void GroupServiceHandler::OnGetGroupInfo(std::uint32_t reqid, std::shared_ptr<GetGroupInfoResult> result) {
    const Request request = complete(QEL_GROUP_HANDLER(OnGetGroupInfo), reqid, result);
    if (!request) return;
    const auto groupNumber = request->Get<std::uint32_t>(0);
    if (!succeeded(result)) {
        post(ev::type_service, ev::EVT_GET_GROUP_INFO_RESULT, result, groupNumber);
        return;
    }
    post(ev::type_data, ev::EVT_GROUP_INFO_CHANGED, result);
    if (request->Get<std::int32_t>(1) == 0) return;
    bool membersComplete = false;
    withCachedGroup(groupNumber, [&membersComplete](qel::glb::itribe_info& group) {
        membersComplete = group.get_full_flag();
    });
    if (!membersComplete) groupFacade().GetGroupMembers(groupNumber, 0);
}

void GroupServiceHandler::OnGetGroupInfos(std::uint32_t reqid, std::shared_ptr<GroupInfosResult> result) {
    answer(QEL_GROUP_HANDLER(OnGetGroupInfos), reqid, result, {});
}

void GroupServiceHandler::OnQuitGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnQuitGroup), reqid, result, {ev::type_data, ev::EVT_GROUP_REMOVED, 0});
}

void GroupServiceHandler::OnDissolveGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnDissolveGroup), reqid, result, {ev::type_data, ev::EVT_GROUP_REMOVED, 0});
}

void GroupServiceHandler::OnOpenGroupInvitation(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnOpenGroupInvitation), reqid, result, infoChanged);
}

void GroupServiceHandler::OnCloseGroupInvitation(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnCloseGroupInvitation), reqid, result, infoChanged);
}

void GroupServiceHandler::OnSetupReminder(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnSetupReminder), reqid, result, infoChanged);
}

void GroupServiceHandler::OnCancelReminder(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnCancelReminder), reqid, result, infoChanged);
}

void GroupServiceHandler::OnEditGroupName(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnEditGroupName), reqid, result, infoChanged);
}

void GroupServiceHandler::OnEditGroupSynopsis(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnEditGroupSynopsis), reqid, result, infoChanged);
}

void GroupServiceHandler::OnEditGroupBulletin(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnEditGroupBulletin), reqid, result, infoChanged);
}

void GroupServiceHandler::OnEditGroupIdentityVerification(std::uint32_t reqid,
                                                          std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnEditGroupIdentityVerification), reqid, result, infoChanged);
}

void GroupServiceHandler::OnEditGroupAvatar(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    if (!complete(QEL_GROUP_HANDLER(OnEditGroupAvatar), reqid, result)) return;
    if (!succeeded(result)) {
        post(ev::type_service, ev::EVT_EDIT_GROUP_AVATAR_RESULT, result);
        return;
    }
    post(ev::type_data, ev::EVT_GROUP_INFO_CHANGED, result);
    post(ev::type_data, ev::EVT_GROUP_AVATAR_CHANGED, result);
}

void GroupServiceHandler::OnUpgradeToInternalGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    const Request request = complete(QEL_GROUP_HANDLER(OnUpgradeToInternalGroup), reqid, result);
    if (!request) return;
    if (!succeeded(result)) {
        post(ev::type_service, ev::EVT_UPGRADE_TO_INTERNAL_GROUP_RESULT, result);
        return;
    }
    const auto groupNumber = request->Get<std::uint32_t>(0);
    if (isGroupCached(groupNumber))
        post(ev::type_data, ev::EVT_GROUP_INFO_CHANGED, result);
    else
        QEL_LOG_INFO(L"OnUpgradeToInternalGroup failed. groupNumber: %u is not exsit!!!", groupNumber);
}

void GroupServiceHandler::OnEditGroupAttribute(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnEditGroupAttribute), reqid, result, infoChanged);
}

void GroupServiceHandler::OnGetUserGroups(std::uint32_t reqid, std::shared_ptr<UserGroupsResult> result) {
    if (!complete(QEL_GROUP_HANDLER(OnGetUserGroups), reqid, result)) return;
    if (succeeded(result)) {
        post(ev::type_service, ev::EVT_GET_USER_GROUPS_SUCCESS, result);
        return;
    }
    if (qel::glb::itribe_mgr* tribes = tribeManager()) tribes->set_list_state(2);
    post(ev::type_service, ev::EVT_GET_USER_GROUPS_FAILED, result);
}

void GroupServiceHandler::OnSetGroupAlias(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnSetGroupAlias), reqid, result, infoChanged);
}

void GroupServiceHandler::OnSearchGroup(std::uint32_t reqid, std::shared_ptr<SearchGroupResult> result) {
    answer(QEL_GROUP_HANDLER(OnSearchGroup), reqid, result,
           {ev::type_service, ev::EVT_FIND_GROUP_RESULT, ev::EVT_FIND_GROUP_RESULT});
}

void GroupServiceHandler::OnApplyUserJoinGroup(std::uint32_t reqid,
                                               std::shared_ptr<ApplyGroupResult> result) {
    answer(QEL_GROUP_HANDLER(OnApplyUserJoinGroup), reqid, result,
           {ev::type_service, ev::EVT_APPLY_JOIN_GROUP_RESULT, ev::EVT_APPLY_JOIN_GROUP_RESULT});
}

void GroupServiceHandler::OnAcceptUserApplyGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerWithOpResult(QEL_GROUP_HANDLER(OnAcceptUserApplyGroup), reqid, result,
                       ev::EVT_ACCEPT_GROUP_APPLY_RESULT, 0, 2);
}

void GroupServiceHandler::OnRefuseUserApplyGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerWithOpResult(QEL_GROUP_HANDLER(OnRefuseUserApplyGroup), reqid, result,
                       ev::EVT_REFUSE_GROUP_APPLY_RESULT, 0, 2);
}

void GroupServiceHandler::OnInviteUserJoinGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnInviteUserJoinGroup), reqid, result,
           {ev::type_data, ev::EVT_GROUP_MEMBER_ADDED, 0});
}

void GroupServiceHandler::OnInviteUsersJoinGroup(std::uint32_t reqid,
                                                 std::shared_ptr<InviteGroupsResult> result) {
    answer(
        QEL_GROUP_HANDLER(OnInviteUsersJoinGroup), reqid, result,
        {ev::type_service, ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT, ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT});
}

void GroupServiceHandler::OnAcceptGroupInviteUser(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerWithOpResult(QEL_GROUP_HANDLER(OnAcceptGroupInviteUser), reqid, result,
                       ev::EVT_ACCEPT_GROUP_INVITE_RESULT, 2, 1);
}

void GroupServiceHandler::OnRefuseGroupInviteUser(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerWithOpResult(QEL_GROUP_HANDLER(OnRefuseGroupInviteUser), reqid, result,
                       ev::EVT_REFUSE_GROUP_INVITE_RESULT, 2, 1);
}

void GroupServiceHandler::OnRemoveMemberFromGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnRemoveMemberFromGroup), reqid, result,
           {ev::type_service, ev::EVT_GROUP_MEMBER_REMOVED, 0});
}

void GroupServiceHandler::OnSetupManager(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnSetupManager), reqid, result,
           {ev::type_data, ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, ev::EVT_SETUP_GROUP_MANAGER_RESULT});
}

void GroupServiceHandler::OnCancelManager(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnCancelManager), reqid, result,
           {ev::type_data, ev::EVT_GROUP_MANAGER_CANCELED, 0});
}

void GroupServiceHandler::OnGetGroupMembers(std::uint32_t reqid, std::shared_ptr<GroupMembersResult> result) {
    answer(QEL_GROUP_HANDLER(OnGetGroupMembers), reqid, result,
           {ev::type_service, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
            ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED});
}

void GroupServiceHandler::OnGetGroupMember(std::uint32_t reqid, std::shared_ptr<GroupMemberResult> result) {
    answer(QEL_GROUP_HANDLER(OnGetGroupMember), reqid, result,
           {ev::type_service, ev::EVT_GET_GROUP_MEMBER_SUCCESS, ev::EVT_GET_GROUP_MEMBER_FAILED});
}

void GroupServiceHandler::OnForbidTalkGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnForbidTalkGroup), reqid, result, {});
}

void GroupServiceHandler::OnForbidTalkGroupUser(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnForbidTalkGroupUser), reqid, result, {});
}

void GroupServiceHandler::OnSetForbidTalkGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    const Request request = complete(QEL_GROUP_HANDLER(OnSetForbidTalkGroup), reqid, result);
    if (!request || !succeeded(result)) return;
    const auto groupNumber = request->Get<std::uint32_t>(0);
    const auto forbidTalk = request->Get<std::uint16_t>(1);
    const bool stored = withCachedGroup(
        groupNumber, [forbidTalk](qel::glb::itribe_info& group) { group.all_forbid_talk = forbidTalk; });
    if (!stored)
        QEL_LOG_INFO(
            L"GroupServiceHandler::OnSetForbidTalkGroup: failed, forbid[%d], group[%u] is not exsit!!!",
            static_cast<int>(forbidTalk), groupNumber);
}

void GroupServiceHandler::OnAddBlacklist(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnAddBlacklist), reqid, result,
           {ev::type_service, ev::EVT_ADD_GROUP_BLACKLIST_SUCCESS, ev::EVT_ADD_GROUP_BLACKLIST_FAILED});
}

void GroupServiceHandler::OnRemoveBlacklist(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnRemoveBlacklist), reqid, result,
           {ev::type_service, ev::EVT_REMOVE_GROUP_BLACKLIST_SUCCESS, ev::EVT_REMOVE_GROUP_BLACKLIST_FAILED});
}

void GroupServiceHandler::OnAddWhitelist(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnAddWhitelist), reqid, result,
           {ev::type_service, ev::EVT_ADD_GROUP_WHITELIST_SUCCESS, ev::EVT_ADD_GROUP_WHITELIST_FAILED});
}

void GroupServiceHandler::OnRemoveWhitelist(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answer(QEL_GROUP_HANDLER(OnRemoveWhitelist), reqid, result,
           {ev::type_service, ev::EVT_REMOVE_GROUP_WHITELIST_SUCCESS, ev::EVT_REMOVE_GROUP_WHITELIST_FAILED});
}

void GroupServiceHandler::OnGetUserTalkStatusGroup(std::uint32_t reqid,
                                                   std::shared_ptr<GroupTalkStatusResult> result) {
    answer(QEL_GROUP_HANDLER(OnGetUserTalkStatusGroup), reqid, result,
           {ev::type_service, ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT, 0});
}

void GroupServiceHandler::OnGetGroupConversationPermission(
    std::uint32_t reqid, std::shared_ptr<GroupConversationPermissionResult> result) {
    answer(QEL_GROUP_HANDLER(OnGetGroupConversationPermission), reqid, result,
           {ev::type_service, ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT, 0});
}

void GroupServiceHandler::OnUpdateJoinGroupNotificationStatus(std::uint32_t reqid,
                                                              std::shared_ptr<BaseResult> result) {
    answerForCachedGroup(QEL_GROUP_HANDLER(OnUpdateJoinGroupNotificationStatus), reqid, result,
                         ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_SUCCESS, ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_FAILED);
}

void GroupServiceHandler::OnUpdateLeaveGroupNotificationStatus(std::uint32_t reqid,
                                                               std::shared_ptr<BaseResult> result) {
    answerForCachedGroup(QEL_GROUP_HANDLER(OnUpdateLeaveGroupNotificationStatus), reqid, result,
                         ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_SUCCESS, ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_FAILED);
}

void GroupServiceHandler::OnGetGroupNoticeSets(std::uint32_t reqid,
                                               std::shared_ptr<GroupNoticeActionSetsResult> result) {
    answerForCachedGroup(QEL_GROUP_HANDLER(OnGetGroupNoticeSets), reqid, result,
                         ev::EVT_GET_GROUP_NOTICE_SETS_SUCCESS, ev::EVT_GET_GROUP_NOTICE_SETS_FAILED);
}

}  // namespace qel::pub
