#include <cwchar>
#include <string>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/igroups_result.h"
#include "svcbridge/group_cache.h"
#include "svcbridge/group_change_count.h"
#include "svcbridge/group_service_handler.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"

// The group service's answers to setting edits and the remaining group operations: each
// success writes the value the plug-in asked for (read back from the request) into the cached
// group under the tribe manager's lock, so readers never see a text half written.

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::service::result::BaseResult;
using Group = qel::glb::itribe_info;

// One setting edit: `prepare` reads the request's value and returns the write; on success the
// write runs on the cached group under the lock, and 21249 (type 3) follows, still under it.
template <class Prepare>
void EditCachedGroup(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<BaseResult> result,
                     const wchar_t* notCachedLine, Prepare prepare) {
    RunResultCallback(site, reqid, std::move(result), [&](const FiledArguments& args, BaseResult& answer) {
        const auto groupNumber = args.Get<std::uint32_t>(0);
        auto write = prepare(args);
        if (answer.resultcode != kGroupSuccess) return;
        TribeLock lock;
        Group* group = lock.group(groupNumber);
        if (!group) {
            QEL_LOG_ERROR(notCachedLine, groupNumber);
            return;
        }
        write(*group);
        countGroupChange(groupNumber);
        postDataChange(ev::EVT_GROUP_INFO_CHANGED, groupNumber, 0);
    });
}

// Text settings: an empty request text leaves the cached text as it was.
template <kx::istr* Group::*Field>
auto TextSetting() {
    return [](const FiledArguments& args) {
        return [text = args.Get<std::wstring>(1)](Group& group) { (group.*Field)->assign_string(text); };
    };
}

// Enumerated settings, stored as their 32-bit values.
template <class Value, std::int32_t Group::*Field>
auto ValueSetting() {
    return [](const FiledArguments& args) {
        return
            [value = args.Get<Value>(1)](Group& group) { group.*Field = static_cast<std::int32_t>(value); };
    };
}

// Settings the request fixes by itself.
template <std::int32_t Group::*Field, std::int32_t Value>
auto FixedSetting() {
    return [](const FiledArguments&) { return [](Group& group) { group.*Field = Value; }; };
}

// Answers that change the cached group without a value of their own request beyond the group:
// on success, for a cached group, `write` runs and 21249 (type 3) is posted under the lock.
template <class Write>
void ChangeCachedGroup(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<BaseResult> result,
                       const wchar_t* notCachedLine, Write write) {
    EditCachedGroup(site, reqid, std::move(result), notCachedLine,
                    [&write](const FiledArguments&) { return write; });
}

}  // namespace

void GroupServiceHandler::OnEditGroupName(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    EditCachedGroup(QEL_GROUP_SITE(OnEditGroupName), reqid, std::move(result),
                    L"OnEditGroupName failed. groupNumber: %u is not exsit!!!",
                    TextSetting<&Group::tribe_name>());
}

void GroupServiceHandler::OnEditGroupSynopsis(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    EditCachedGroup(QEL_GROUP_SITE(OnEditGroupSynopsis), reqid, std::move(result),
                    L"OnEditGroupSynopsis failed. groupNumber: %u is not exsit!!!",
                    TextSetting<&Group::tribe_synopsis>());
}

void GroupServiceHandler::OnEditGroupBulletin(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    EditCachedGroup(QEL_GROUP_SITE(OnEditGroupBulletin), reqid, std::move(result),
                    L"OnEditGroupBulletin failed. groupNumber: %u is not exsit!!!",
                    TextSetting<&Group::tribe_bulletin>());
}

void GroupServiceHandler::OnEditGroupAttribute(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    EditCachedGroup(QEL_GROUP_SITE(OnEditGroupAttribute), reqid, std::move(result),
                    L"OnEditGroupAttribute failed. groupid: %u is not exsit!!!",
                    ValueSetting<parlo::types::GroupAttribute, &Group::tribe_attribute>());
}

void GroupServiceHandler::OnEditGroupIdentityVerification(std::uint32_t reqid,
                                                          std::shared_ptr<BaseResult> result) {
    EditCachedGroup(QEL_GROUP_SITE(OnEditGroupIdentityVerification), reqid, std::move(result),
                    L"OnEditGroupIdentityVerification failed. groupid: %u is not exsit!!!",
                    ValueSetting<parlo::types::GroupIdentityVerification, &Group::identity_verification>());
}

void GroupServiceHandler::OnOpenGroupInvitation(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    EditCachedGroup(QEL_GROUP_SITE(OnOpenGroupInvitation), reqid, std::move(result),
                    L"OnOpenGroupInvitation failed. groupNumber: %u is not exsit!!!",
                    FixedSetting<&Group::open_invitation, 1>());
}

void GroupServiceHandler::OnCloseGroupInvitation(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    EditCachedGroup(QEL_GROUP_SITE(OnCloseGroupInvitation), reqid, std::move(result),
                    L"OnCloseGroupInvitation failed. groupNumber: %u is not exsit!!!",
                    FixedSetting<&Group::open_invitation, 0>());
}

void GroupServiceHandler::OnCancelReminder(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    EditCachedGroup(QEL_GROUP_SITE(OnCancelReminder), reqid, std::move(result),
                    L"OnCancelReminder failed. groupid: %u is not exsit!!!",
                    FixedSetting<&Group::tribe_reminder, 1>());
}

void GroupServiceHandler::OnSetupReminder(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    EditCachedGroup(QEL_GROUP_SITE(OnSetupReminder), reqid, std::move(result),
                    L"OnSetupReminder failed. groupNumber: %u is not exsit!!!",
                    FixedSetting<&Group::tribe_reminder, 0>());
}

void GroupServiceHandler::OnSetGroupAlias(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    // The alias is not kept in the cache: the group's views only refresh.
    ChangeCachedGroup(QEL_GROUP_SITE(OnSetGroupAlias), reqid, std::move(result),
                      L"OnSetGroupAlias failed. groupNumber: %u is not exsit!!!", [](Group&) {});
}

void GroupServiceHandler::OnUpgradeToInternalGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_GROUP_SITE(OnUpgradeToInternalGroup), reqid, std::move(result),
                      [](const FiledArguments& args, BaseResult& answer) {
                          const auto groupNumber = args.Get<std::uint32_t>(0);
                          const auto enterId = args.Get<std::uint32_t>(1);
                          if (answer.resultcode != kGroupSuccess) {
                              postAnswer(ev::EVT_UPGRADE_TO_INTERNAL_GROUP_RESULT, groupNumber, enterId);
                              return;
                          }
                          TribeLock lock;
                          Group* group = lock.group(groupNumber);
                          if (!group) {
                              QEL_LOG_ERROR(
                                  L"OnUpgradeToInternalGroup failed. groupNumber: %u is not exsit!!!",
                                  groupNumber);
                              return;
                          }
                          group->tribe_type = 1;
                          group->enter_id = enterId;
                          countGroupChange(groupNumber);
                          postDataChange(ev::EVT_GROUP_INFO_CHANGED, groupNumber, 0);
                      });
}

void GroupServiceHandler::OnEditGroupAvatar(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_GROUP_SITE(OnEditGroupAvatar), reqid, std::move(result),
                      [](const FiledArguments& args, BaseResult& answer) {
                          const auto groupNumber = args.Get<std::uint32_t>(0);
                          const auto avatar = args.Get<std::wstring>(1);
                          if (answer.resultcode != kGroupSuccess) {
                              auto* message = new kx::str_impl;
                              message->assign_string(answer.resultmsg);
                              postWithObjects(ev::EVT_EDIT_GROUP_AVATAR_RESULT, groupNumber,
                                              reinterpret_cast<std::intptr_t>(message), nullptr, message);
                              return;
                          }
                          TribeLock lock;
                          Group* group = lock.group(groupNumber);
                          if (!group) {
                              QEL_LOG_ERROR(L"OnEditGroupAvatar failed. groupNumber: %u is not exsit!!!",
                                            groupNumber);
                              return;
                          }
                          group->tribe_avatar->assign_string(avatar);
                          countGroupChange(groupNumber);
                          postDataChange(ev::EVT_GROUP_INFO_CHANGED, groupNumber, 0);
                          // The local picture of the new avatar, or the default one while the common data
                          // fetches it.
                          std::wstring path(qel::glb::kFacePathCapacity, L'\0');
                          if (auto* data = commonData())
                              data->get_group_face_file(static_cast<std::int32_t>(groupNumber),
                                                        avatar.c_str(), path.data());
                          path.resize(std::wcslen(path.c_str()));
                          auto* file = new kx::str_impl(path);
                          postTypedWithObjects(ev::type_data, ev::EVT_GROUP_AVATAR_CHANGED, groupNumber,
                                               reinterpret_cast<std::intptr_t>(file), nullptr, file);
                      });
}

void GroupServiceHandler::OnCancelManager(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnCancelManager), reqid, std::move(result),
        [](const FiledArguments& args, BaseResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const auto userNumber = args.Get<std::uint32_t>(1);
            QEL_LOG_INFO(
                L"GroupServiceHandler::OnCancelManager(): code: %d. groupNumber: %u, reqUserNumber: %u",
                answer.resultcode, groupNumber, userNumber);
            if (answer.resultcode != kGroupSuccess) return;
            TribeLock lock;
            Group* group = lock.group(groupNumber);
            if (!group) {
                QEL_LOG_ERROR(L"OnCancelManager failed. groupNumber: %u is not exsit!!!", groupNumber);
                return;
            }
            qel::glb::itribe_member_info* member = group->find_member(userNumber);
            if (!member) {
                QEL_LOG_ERROR(L"OnCancelManager failed. groupNumber: %u, reqUserNumber: %u is not exsit!!!",
                              groupNumber, userNumber);
                return;
            }
            member->member_identity = 0;
            postDataChange(ev::EVT_GROUP_MANAGER_CANCELED, groupNumber, userNumber);
        });
}

void GroupServiceHandler::OnForbidTalkGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_GROUP_SITE(OnForbidTalkGroup), reqid, std::move(result),
                      [](const FiledArguments&, BaseResult&) {});
}

void GroupServiceHandler::OnForbidTalkGroupUser(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_GROUP_SITE(OnForbidTalkGroupUser), reqid, std::move(result),
                      [](const FiledArguments&, BaseResult&) {});
}

void GroupServiceHandler::OnRemoveMemberFromGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_GROUP_SITE(OnRemoveMemberFromGroup), reqid, std::move(result),
                      [](const FiledArguments& args, BaseResult& answer) {
                          const auto groupNumber = args.Get<std::uint32_t>(0);
                          const auto userNumber = args.Get<std::uint32_t>(1);
                          if (answer.resultcode != kGroupSuccess) return;
                          TribeLock lock;
                          Group* group = lock.group(groupNumber);
                          if (!group) {
                              QEL_LOG_ERROR(
                                  L"OnRemoveMemberFromGroup failed. groupNumber: %u is not exsit!!!",
                                  groupNumber);
                              return;
                          }
                          if (!group->remove_member(userNumber)) {
                              QEL_LOG_ERROR(L"del_member_info failed. groupNumber: %u, reqUserNumber: %u",
                                            groupNumber, userNumber);
                              return;
                          }
                          postAnswer(ev::EVT_GROUP_MEMBER_REMOVED, groupNumber, userNumber);
                      });
}

void GroupServiceHandler::OnSearchGroup(std::uint32_t reqid, std::shared_ptr<SearchGroupResult> result) {
    RunResultCallback(QEL_GROUP_SITE(OnSearchGroup), reqid, std::move(result),
                      [](const FiledArguments& args, SearchGroupResult& answer) {
                          const auto searchKey = args.Get<std::wstring>(0);
                          // The key is what the user typed: logged by its length.
                          if (answer.resultcode != kGroupSuccess)
                              QEL_LOG_INFO(
                                  L"GroupServiceHandler::OnSearchGroup(): fail, searchKey length[%zu]",
                                  searchKey.size());
                          auto* found = new GroupsResultImpl;
                          found->groups = answer.result;
                          postWithObjects(ev::EVT_FIND_GROUP_RESULT, answer.resultcode,
                                          reinterpret_cast<std::intptr_t>(found), found);
                      });
}

}  // namespace qel::pub
