/*
 * Turns the group service's answers on speaking rights and on join or leave notices into changes
 * of the cached group records and into posted events. Each handler goes through RunResultCallback,
 * whose body reads back by position the arguments filed with the request and checks the result
 * code. Only then does it take a TribeLock, look the group up and write to it. The list edits
 * share one body and the notice updates another, each steered by a small struct. Failures differ
 * by handler: some post an event, others only write to the log.
 */
#include <algorithm>
#include <list>
#include <optional>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/group_cache.h"
#include "svcbridge/group_globals.h"
#include "svcbridge/group_service_handler.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"

// The group service's answers about who may speak in a group (managers, mutes, black and white
// lists, the own talk status) and about the user's join and leave notices of a group.

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::service::result::BaseResult;
using Group = qel::glb::itribe_info;
using Numbers = std::list<std::uint32_t>;

// Sent with a notice failure when the service reported success but the group is not cached, so
// there is no service message to pass on.
constexpr const wchar_t* kNotCachedText = L"内部异常，群信息不存在";
// Sent when a notice list comes with a success code but is empty, names another group or holds an
// unknown action type.
constexpr const wchar_t* kBadListText = L"服务器数据异常";

// One of the four list edits: the list it changes, whether it adds, its events and its lines.
struct ListEdit {
    // Pointer to member: it names the list without a group and is bound to a record only after the
    // lookup under the lock.
    Numbers Group::*list;
    bool adds;
    // Posted with the group number and 0.
    std::int32_t onSuccess;
    // Posted with the group number and the service's result code.
    std::int32_t onFailure;
    // This line and the next two are format strings that get one argument, the group number as %u.
    const wchar_t* failedLine;
    const wchar_t* notCachedLine;
    const wchar_t* successLine;
};

// Adding appends in request order and does not look for numbers already there; removing drops
// every occurrence. With the list 5, 7, 5, adding 7 gives 5, 7, 5, 7, while removing 5 gives 7. An
// empty request leaves the list as it is.
void ApplyListEdit(Numbers& list, const Numbers& requested, bool adds) {
    if (adds) {
        list.insert(list.end(), requested.begin(), requested.end());
        return;
    }
    list.remove_if([&requested](std::uint32_t number) {
        return std::find(requested.begin(), requested.end(), number) != requested.end();
    });
}

// Shared body of the four black and white list answers. The calling handler builds `edit` as a
// temporary and the body captures it by reference, so the body has to run before RunResultCallback
// returns; kept for later, it would hold a dangling reference.
void AnswerListEdit(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<BaseResult> result,
                    const ListEdit& edit) {
    RunResultCallback(site, reqid, std::move(result),
                      [&edit](const FiledArguments& args, BaseResult& answer) {
                          const auto groupNumber = args.Get<std::uint32_t>(0);
                          // The answer does not name the edited numbers, so they come from the
                          // request, which must file them at position 1, after the group number.
                          const auto requested = args.Get<Numbers>(1);
                          if (answer.resultcode != kGroupSuccess) {
                              QEL_LOG_ERROR(edit.failedLine, groupNumber);
                              postAnswer(edit.onFailure, groupNumber, answer.resultcode);
                              return;
                          }
                          TribeLock lock;
                          Group* group = lock.group(groupNumber);
                          // With no record to change, the success is only logged and neither event
                          // is posted.
                          if (!group) {
                              QEL_LOG_ERROR(edit.notCachedLine, groupNumber);
                              return;
                          }
                          QEL_LOG_INFO(edit.successLine, groupNumber);
                          // The list changes before the event is posted, so a receiver that reads
                          // the group finds the edit in it.
                          ApplyListEdit(group->*edit.list, requested, edit.adds);
                          postAnswer(edit.onSuccess, groupNumber, 0);
                      });
}

// Fills `list` from the service's, leaving out the own number when the own member is the
// group's owner (the owner cannot be listed).
void ReplacePermissionList(Group& group, Numbers& list,
                           const std::list<parlo::types::GroupMember>& fromService, const wchar_t* emptyLine,
                           const wchar_t* ownerLine) {
    const std::uint32_t groupNumber = group.tribe_id;
    if (fromService.empty()) QEL_LOG_INFO(emptyLine, groupNumber);
    // Cleared even when the service sent nothing, so an empty answer empties the cached list
    // instead of leaving old numbers in it.
    list.clear();
    for (const auto& member : fromService) {
        if (member.userMember == signedInUserNumber()) {
            // The role comes from the cached members. If the own member is not stored there, the
            // owner cannot be recognised and the own number goes into the list.
            const qel::glb::itribe_member_info* own = group.find_member(member.userMember);
            // 2 is the owner's role; OnSetupManager stores 1 for a manager.
            if (own && own->member_identity == 2) {
                QEL_LOG_INFO(ownerLine, groupNumber);
                continue;
            }
        }
        list.push_back(member.userMember);
    }
}

// The notice-setting answers carry texts: the group number, and for a failure its message.
void PostNoticeSuccess(std::int32_t event, std::uint32_t groupNumber) {
    // The same pointer is passed twice, as the first message parameter and as the payload object,
    // and is not released here.
    auto* group = new kx::str_impl(NumberText(groupNumber));
    postWithObjects(event, reinterpret_cast<std::intptr_t>(group), 0, group);
}

// The message travels as a second text in the second parameter, where a success has 0. Both texts
// are also passed as payload objects.
void PostNoticeFailure(std::int32_t event, std::uint32_t groupNumber, const std::wstring& message) {
    auto* group = new kx::str_impl(NumberText(groupNumber));
    auto* text = new kx::str_impl(message);
    postWithObjects(event, reinterpret_cast<std::intptr_t>(group), reinterpret_cast<std::intptr_t>(text),
                    group, text);
}

// One of the two notice updates: the field it stores, its events and its lines.
struct NoticeUpdate {
    // Pointer to the group's join_notify_state or leave_notify_state.
    std::int32_t Group::*field;
    std::int32_t onSuccess;
    std::int32_t onFailure;
    // Gets two arguments, the group number as %u and the state as %d; the two lines below get only
    // the group number.
    const wchar_t* failedLine;
    const wchar_t* notCachedLine;
    const wchar_t* successLine;
};

// Here a group that is not cached also posts the failure event, which the list edits do not do. As
// there, `update` is a temporary of the caller held by reference, so the body must run before this
// function returns.
void AnswerNoticeUpdate(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<BaseResult> result,
                        const NoticeUpdate& update) {
    RunResultCallback(
        site, reqid, std::move(result), [&update](const FiledArguments& args, BaseResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const auto state = static_cast<std::int32_t>(args.Get<parlo::types::GroupNotifyState>(1));
            if (answer.resultcode != kGroupSuccess) {
                QEL_LOG_ERROR(update.failedLine, groupNumber, state);
                PostNoticeFailure(update.onFailure, groupNumber, answer.resultmsg);
                return;
            }
            {
                // The block ends the lock before the failure below is posted; the success is
                // posted while it is still held.
                TribeLock lock;
                if (Group* group = lock.group(groupNumber)) {
                    QEL_LOG_INFO(update.successLine, groupNumber);
                    // The answer does not repeat the setting, so the value filed with the request
                    // is stored.
                    group->*update.field = state;
                    PostNoticeSuccess(update.onSuccess, groupNumber);
                    return;
                }
                QEL_LOG_ERROR(update.notCachedLine, groupNumber);
            }
            // Reached only when the service reported success but the group is not cached.
            PostNoticeFailure(update.onFailure, groupNumber, kNotCachedText);
        });
}

// Applies the service's notice settings in list order; the failure text when the group is not
// cached or the list is empty or inconsistent (entries before a bad one stay applied).
std::optional<std::wstring> ApplyNoticeSets(Group* group, std::uint32_t groupNumber,
                                            const std::list<parlo::types::GroupNoticeActionSet>& sets) {
    // The caller passes the lookup's result unchecked, so null is handled here. The caller must
    // hold the lock for the whole call, since the record is written below.
    if (!group) {
        QEL_LOG_ERROR(L"GroupServiceHandler::OnGetGroupNoticeSetsResult: failed, group[%u] is not exsit!!!",
                      groupNumber);
        return kNotCachedText;
    }
    if (sets.empty()) {
        QEL_LOG_ERROR(L"GroupServiceHandler::OnGetGroupNoticeSetsResult: failed, size 0, group[%u]",
                      groupNumber);
        return kBadListText;
    }
    for (const auto& entry : sets) {
        // Checked for each entry, because one list could mix groups; the first entry of another
        // group ends the loop.
        if (entry.groupNumber != groupNumber) {
            QEL_LOG_ERROR(
                L"GroupServiceHandler::OnGetGroupNoticeSetsResult: failed, result group[%u] err, request group[%u]",
                entry.groupNumber, groupNumber);
            return kBadListText;
        }
        // 1 sets the join notice, 2 the leave notice, and a repeated type takes the later entry's
        // state. With entries of type 1, 3, 2 the join state is stored, the loop stops at 3 with
        // the failure text, and the leave state keeps its old value.
        if (entry.actionType == 1) {
            group->join_notify_state = entry.notifyState;
        } else if (entry.actionType == 2) {
            group->leave_notify_state = entry.notifyState;
        } else {
            QEL_LOG_ERROR(
                L"GroupServiceHandler::OnGetGroupNoticeSetsResult: failed, result actionType[%d] err, group[%u]",
                static_cast<int>(entry.actionType), groupNumber);
            return kBadListText;
        }
    }
    // No text means success; the caller picks its event by that.
    return std::nullopt;
}

}  // namespace

// Stores the manager role for the requested user. A refusal posts the setup result event, while
// success posts a member identity change instead; a missing group or member is only logged.
void GroupServiceHandler::OnSetupManager(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnSetupManager), reqid, std::move(result),
        [](const FiledArguments& args, BaseResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const auto userNumber = args.Get<std::uint32_t>(1);
            QEL_LOG_INFO(
                L"GroupServiceHandler::OnSetupManager(): code: %d. groupNumber: %u, reqUserNumber: %u",
                answer.resultcode, groupNumber, userNumber);
            if (answer.resultcode != kGroupSuccess) {
                // The second value is the user number, so the receiver learns who was meant; the
                // result code is only in the log line above.
                postAnswer(ev::EVT_SETUP_GROUP_MANAGER_RESULT, groupNumber, userNumber);
                return;
            }
            TribeLock lock;
            Group* group = lock.group(groupNumber);
            if (!group) {
                QEL_LOG_ERROR(L"OnSetupManager failed. groupNumber: %u is not exsit!!!", groupNumber);
                return;
            }
            qel::glb::itribe_member_info* member = group->find_member(userNumber);
            if (!member) {
                QEL_LOG_ERROR(L"OnSetupManager failed. groupNumber: %u, reqUserNumber: %u is not exsit!!!",
                              groupNumber, userNumber);
                return;
            }
            // Written before the event is posted, so a receiver that looks the member up finds the
            // new role.
            member->member_identity = 1;
            postDataChange(ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, groupNumber, userNumber);
        });
}

// Stores the mute that applies to the whole group. No path posts an event; the outcome goes to the
// log.
void GroupServiceHandler::OnSetForbidTalkGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnSetForbidTalkGroup), reqid, std::move(result),
        [](const FiledArguments& args, BaseResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const auto forbid = static_cast<int>(args.Get<std::uint16_t>(1));
            if (answer.resultcode != kGroupSuccess) {
                QEL_LOG_ERROR(L"GroupServiceHandler::OnSetForbidTalkGroup: failed, group[%u], forbid[%d]",
                              groupNumber, forbid);
                return;
            }
            TribeLock lock;
            Group* group = lock.group(groupNumber);
            if (!group) {
                QEL_LOG_ERROR(
                    L"GroupServiceHandler::OnSetForbidTalkGroup: failed, forbid[%d], group[%u] is not exsit!!!",
                    forbid, groupNumber);
                return;
            }
            QEL_LOG_INFO(L"GroupServiceHandler::OnSetForbidTalkGroup: success, group[%u]", groupNumber);
            // OnGetGroupConversationPermission writes the same field from a full answer, so
            // whichever answer is handled later wins.
            group->all_forbid_talk = forbid;
        });
}

// The braces fill a ListEdit in declaration order: list, adds, success event, failure event, then
// the three lines. Swapping the two events or two of the lines would still compile, as their types
// are the same.
void GroupServiceHandler::OnAddBlacklist(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerListEdit(
        QEL_GROUP_SITE(OnAddBlacklist), reqid, std::move(result),
        {&Group::black_list, true, ev::EVT_ADD_GROUP_BLACKLIST_SUCCESS, ev::EVT_ADD_GROUP_BLACKLIST_FAILED,
         L"GroupServiceHandler::OnAddBlacklist: failed, group[%u]",
         L"GroupServiceHandler::OnAddBlacklist: failed, group[%u] is not exsit!!!",
         L"GroupServiceHandler::OnAddBlacklist: success, group[%u]"});
}

// With `adds` false the requested numbers are taken out. Numbers that were not listed change
// nothing, and the success event is posted all the same.
void GroupServiceHandler::OnRemoveBlacklist(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerListEdit(
        QEL_GROUP_SITE(OnRemoveBlacklist), reqid, std::move(result),
        {&Group::black_list, false, ev::EVT_REMOVE_GROUP_BLACKLIST_SUCCESS,
         ev::EVT_REMOVE_GROUP_BLACKLIST_FAILED, L"GroupServiceHandler::OnRemoveBlacklist: failed, group[%u]",
         L"GroupServiceHandler::OnRemoveBlacklist: failed, group[%u] is not exsit!!!",
         L"GroupServiceHandler::OnRemoveBlacklist: success, group[%u]"});
}

// Changes only the white list; a number that is also in the black list stays there.
void GroupServiceHandler::OnAddWhitelist(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerListEdit(
        QEL_GROUP_SITE(OnAddWhitelist), reqid, std::move(result),
        {&Group::white_list, true, ev::EVT_ADD_GROUP_WHITELIST_SUCCESS, ev::EVT_ADD_GROUP_WHITELIST_FAILED,
         L"GroupServiceHandler::OnAddWhitelist: failed, group[%u]",
         L"GroupServiceHandler::OnAddWhitelist: failed, group[%u] is not exsit!!!",
         L"GroupServiceHandler::OnAddWhitelist: success, group[%u]"});
}

// Changes only the cached white list, which a later full answer in
// OnGetGroupConversationPermission replaces as a whole.
void GroupServiceHandler::OnRemoveWhitelist(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerListEdit(
        QEL_GROUP_SITE(OnRemoveWhitelist), reqid, std::move(result),
        {&Group::white_list, false, ev::EVT_REMOVE_GROUP_WHITELIST_SUCCESS,
         ev::EVT_REMOVE_GROUP_WHITELIST_FAILED, L"GroupServiceHandler::OnRemoveWhitelist: failed, group[%u]",
         L"GroupServiceHandler::OnRemoveWhitelist: failed, group[%u] is not exsit!!!",
         L"GroupServiceHandler::OnRemoveWhitelist: success, group[%u]"});
}

// Stores one user's talk status in the cached member. The answer is compared with the group and
// the user of the request before anything is locked or written. Only a stored status posts the
// event; every other path of the body writes an error line and returns.
void GroupServiceHandler::OnGetUserTalkStatusGroup(std::uint32_t reqid,
                                                   std::shared_ptr<GroupTalkStatusResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnGetUserTalkStatusGroup), reqid, std::move(result),
        [](const FiledArguments& args, GroupTalkStatusResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const auto userNumber = args.Get<std::uint32_t>(1);
            const parlo::types::GroupTalkStatus& status = answer.result;
            if (answer.resultcode != kGroupSuccess) {
                QEL_LOG_ERROR(L"GroupServiceHandler::OnGetUserTalkStatusGroup: failed, group[%u], user[%u]",
                              groupNumber, userNumber);
                return;
            }
            // Asked about group 10 and answered for group 11, nothing is stored.
            if (status.groupNumber != groupNumber) {
                QEL_LOG_ERROR(
                    L"GroupServiceHandler::OnGetUserTalkStatusGroup: failed, result group[%u] err, request "
                    L"group[%u]",
                    status.groupNumber, groupNumber);
                return;
            }
            // An answer about another user must not become this user's talk status.
            if (status.userNumber != userNumber) {
                QEL_LOG_ERROR(
                    L"GroupServiceHandler::OnGetUserTalkStatusGroup: failed, result user[%u] err, request "
                    L"user[%u]",
                    status.userNumber, userNumber);
                return;
            }
            TribeLock lock;
            Group* group = lock.group(groupNumber);
            if (!group) {
                QEL_LOG_ERROR(
                    L"GroupServiceHandler::OnGetUserTalkStatusGroup: failed, group[%u] is not exsit!!!",
                    groupNumber);
                return;
            }
            // The member must already be cached; a talk status alone does not create one.
            qel::glb::itribe_member_info* member = group->find_member(userNumber);
            if (!member) {
                QEL_LOG_ERROR(
                    L"GroupServiceHandler::OnGetUserTalkStatusGroup: failed, user[%u] is not in group[%u]",
                    userNumber, groupNumber);
                return;
            }
            // Both fields are written under one lock, so a reader that holds it does not see a new
            // flag with an old type.
            member->forbid_talk = status.forbidTalk;
            member->forbid_type = status.type;
            QEL_LOG_INFO(
                L"GroupServiceHandler::OnGetUserTalkStatusGroup: success, group[%u], user[%u], forbidTalk[%d]",
                groupNumber, userNumber, static_cast<int>(status.forbidTalk));
            postAnswer(ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT, groupNumber, userNumber);
        });
}

// Replaces the group's mute flag and both lists with the service's. All three change under one
// lock, so readers that take it see either the old set or the new one, and the event follows the
// last change. Failures are only logged.
void GroupServiceHandler::OnGetGroupConversationPermission(
    std::uint32_t reqid, std::shared_ptr<GroupConversationPermissionResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnGetGroupConversationPermission), reqid, std::move(result),
        [](const FiledArguments& args, GroupConversationPermissionResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            if (answer.resultcode != kGroupSuccess) {
                QEL_LOG_ERROR(L"GroupServiceHandler::OnGetGroupConversationPermission: failed, group[%u]",
                              groupNumber);
                return;
            }
            // This answer names its group itself; a mismatch is dropped before the lock is taken.
            if (answer.groupNumber != groupNumber) {
                QEL_LOG_ERROR(
                    L"GroupServiceHandler::OnGetGroupConversationPermission: failed, result group[%u] err, "
                    L"request group[%u]",
                    answer.groupNumber, groupNumber);
                return;
            }
            TribeLock lock;
            Group* group = lock.group(groupNumber);
            if (!group) {
                QEL_LOG_ERROR(
                    L"GroupServiceHandler::OnGetGroupConversationPermission: failed, group[%u] is not exsit!!!",
                    groupNumber);
                return;
            }
            QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupConversationPermission: success, group[%u]",
                         groupNumber);
            group->all_forbid_talk = static_cast<std::int32_t>(answer.allForbitTalk);
            // The lists are replaced, not merged: a number added earlier by OnAddBlacklist remains
            // only if the service sends it again here.
            ReplacePermissionList(
                *group, group->black_list, answer.blacklistResult,
                L"GroupServiceHandler::OnGetGroupConversationPermission: blacklistResult size 0, group[%u]",
                L"GroupServiceHandler::OnGetGroupConversationPermission: blacklistResult has super me, group[%u]");
            ReplacePermissionList(
                *group, group->white_list, answer.whitelistResult,
                L"GroupServiceHandler::OnGetGroupConversationPermission: whitelistResult size 0, group[%u]",
                L"GroupServiceHandler::OnGetGroupConversationPermission: whitelistResult has super me, group[%u]");
            postAnswer(ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT, groupNumber, 0);
        });
}

// Differs from the leave version only in field, events and lines. Both fields have the same type,
// so naming the wrong one would compile and store the state in the other setting.
void GroupServiceHandler::OnUpdateJoinGroupNotificationStatus(std::uint32_t reqid,
                                                              std::shared_ptr<BaseResult> result) {
    AnswerNoticeUpdate(
        QEL_GROUP_SITE(OnUpdateJoinGroupNotificationStatus), reqid, std::move(result),
        {&Group::join_notify_state, ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_SUCCESS,
         ev::EVT_UPDATE_JOIN_GROUP_NOTIFY_FAILED,
         L"GroupServiceHandler::OnUpdateJoinGroupNotificationStatus: failed, group[%u], state[%d]",
         L"GroupServiceHandler::OnUpdateJoinGroupNotificationStatus: failed, group[%u] is not exsit!!!",
         L"GroupServiceHandler::OnUpdateJoinGroupNotificationStatus: success, group[%u]"});
}

// Stores the leave notice state and leaves the join state untouched.
void GroupServiceHandler::OnUpdateLeaveGroupNotificationStatus(std::uint32_t reqid,
                                                               std::shared_ptr<BaseResult> result) {
    AnswerNoticeUpdate(
        QEL_GROUP_SITE(OnUpdateLeaveGroupNotificationStatus), reqid, std::move(result),
        {&Group::leave_notify_state, ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_SUCCESS,
         ev::EVT_UPDATE_LEAVE_GROUP_NOTIFY_FAILED,
         L"GroupServiceHandler::OnUpdateLeaveGroupNotificationStatus: failed, group[%u], state[%d]",
         L"GroupServiceHandler::OnUpdateLeaveGroupNotificationStatus: failed, group[%u] is not exsit!!!",
         L"GroupServiceHandler::OnUpdateLeaveGroupNotificationStatus: success, group[%u]"});
}

// Takes the group's notice settings from one answer. A refusal by the service and a fault found in
// the list both end in the same failed event with a text; success posts only the group number.
void GroupServiceHandler::OnGetGroupNoticeSets(std::uint32_t reqid,
                                               std::shared_ptr<GroupNoticeActionSetsResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnGetGroupNoticeSets), reqid, std::move(result),
        [](const FiledArguments& args, GroupNoticeActionSetsResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            if (answer.resultcode != kGroupSuccess) {
                QEL_LOG_ERROR(L"GroupServiceHandler::OnGetGroupNoticeSetsResult: failed, group[%u]",
                              groupNumber);
                PostNoticeFailure(ev::EVT_GET_GROUP_NOTICE_SETS_FAILED, groupNumber, answer.resultmsg);
                return;
            }
            // Declared outside the block, so the text outlives the lock and can be posted after
            // its release.
            std::optional<std::wstring> failure;
            {
                TribeLock lock;
                // The lookup may give null, which ApplyNoticeSets turns into a failure text.
                failure = ApplyNoticeSets(lock.group(groupNumber), groupNumber, answer.groupNoticeActionSets);
                if (!failure) {
                    QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupNoticeSetsResult: success, group[%u]",
                                 groupNumber);
                    PostNoticeSuccess(ev::EVT_GET_GROUP_NOTICE_SETS_SUCCESS, groupNumber);
                    return;
                }
            }
            // `failure` holds a text here, since the block returns when there is none.
            PostNoticeFailure(ev::EVT_GET_GROUP_NOTICE_SETS_FAILED, groupNumber, *failure);
        });
}

}  // namespace qel::pub
