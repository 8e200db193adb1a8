/*
 * Applies the group service's answers on reading, creating, joining and leaving groups to the
 * cached groups and posts events about them. Each handler runs its body through RunResultCallback,
 * which supplies the arguments filed with the request. Group records are filled first, handed to
 * the manager with update_tribe and then released. Some answers start further requests: a card may
 * ask for the member list, and a member list for the card of an unknown group or for a member
 * without a nickname. A change count keeps a card that an edit has overtaken out of the cache.
 */
#include "svcbridge/group_service_handler.h"

#include <cwchar>
#include <vector>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/igroup_op_result.h"
#include "svcbridge/group_cache.h"
#include "svcbridge/group_change_count.h"
#include "svcbridge/group_globals.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"

// The group service's read, creation and membership answers: cards and member lists into the
// tribe manager, the user's own group list, and the groups the user makes, joins or leaves.

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::service::result::BaseResult;

// For this code OnInviteUsersJoinGroup keeps its fixed text instead of showing the service's
// message.
constexpr std::int32_t kRequestRefused = 2002;

// One conversion for the %d in the log lines and for the type passed to StoreMember.
std::int32_t typeOf(const parlo::types::GroupInfo& card) {
    return static_cast<std::int32_t>(card.groupType);
}

// The answer to an acceptance or a refusal, whatever its code: an IGroupOpResult with the
// requested user and group and the service's message, as lparam and first payload object.
void postOpResult(std::int32_t event, const BaseResult& result, std::uint32_t user, std::uint32_t group) {
    // Created here and not released here; it travels with the event as its payload object.
    auto* outcome = new GroupOpResultImpl;
    outcome->userNumber = user;
    outcome->groupNumber = group;
    outcome->message->assign(result.resultmsg.c_str());
    // Success and refusal use the same event, so the receiver has to look at the result code in
    // the first parameter.
    postWithObjects(event, result.resultcode, reinterpret_cast<std::intptr_t>(outcome), outcome);
}

// The answer to accepting or refusing an application or an invitation, whatever its code: a
// debug line under the handler's own name, then the IGroupOpResult. The request filed the user
// and the group at `userAt` and `groupAt`; they are read in filing order, so an unreadable
// request is reported at its first bad argument.
void AnswerMembershipDecision(const CallbackSite& site, std::uint32_t reqid,
                              std::shared_ptr<BaseResult> result, std::size_t userAt, std::size_t groupAt,
                              std::int32_t event) {
    // Captures by reference, including the parameters of this function, so the body must run
    // before RunResultCallback returns.
    RunResultCallback(site, reqid, std::move(result), [&](const FiledArguments& args, BaseResult& answer) {
        // With user at 2 and group at 1, userFirst is false: position 1 is read first and becomes
        // the group, then position 2 becomes the user. With 0 and 2 the user is read first.
        const bool userFirst = userAt < groupAt;
        const auto first = args.Get<std::uint32_t>(userFirst ? userAt : groupAt);
        const auto second = args.Get<std::uint32_t>(userFirst ? groupAt : userAt);
        const std::uint32_t userNumber = userFirst ? first : second;
        const std::uint32_t groupNumber = userFirst ? second : first;
        // The site name must contain "::", because wcsstr gives null without it. The text after
        // the first one is logged, so a name A::B appears as B.
        const wchar_t* handler = std::wcsstr(site.name, L"::") + 2;
        QEL_LOG_DEBUG(L"%ls resultcode = %d, userNumber = %d, groupNumber = %d", handler, answer.resultcode,
                      userNumber, groupNumber);
        postOpResult(event, answer, userNumber, groupNumber);
    });
}

// Drops a group the user no longer belongs to.
void RemoveCachedTribe(std::uint32_t groupNumber) {
    // The lock ends with this function, so callers post their event after the removal and without
    // this lock.
    TribeLock lock;
    if (lock.manager()) lock.manager()->remove_tribe(groupNumber);
}

// The invited users the service refused, for the inviter: up to three names joined by "、".
std::wstring RefusedInvitationText(const parlo::service::result::InviteGroupsResult& result) {
    int refused = 0;
    std::wstring names;
    for (const auto& outcome : result.result) {
        if (outcome.resultcode == kGroupSuccess) continue;
        // Counts every refusal, also those that are not named below, because the long text states
        // the total.
        ++refused;
        QEL_LOG_ERROR(L"OnInviteUsersJoinGroup: invite failed, member_id: %u", outcome.userNumber);
        if (outcome.userNumber == 0) {
            QEL_LOG_ERROR(L"OnInviteUsersJoinGroup: member_id: %u invalid", outcome.userNumber);
            // A user number of 0 stays in the count but adds no name.
            continue;
        }
        // The limit goes by refusals counted, not by names written. If 0, 11, 12 and 13 are
        // refused, 13 is the fourth and is skipped: the names are 11 and 12 and the count is 4.
        // The loop goes on so that later refusals are still counted and logged.
        if (refused > 3) continue;
        if (!names.empty()) names += L"、";
        // Stays null when there is no person manager or nobody is found; the user's number then
        // stands in for the nickname.
        qel::glb::iperson_info* person = nullptr;
        qel::glb::iperson_mgr* persons = personManager();
        if (persons && persons->find_person(NumberText(outcome.userNumber).c_str(), &person) && person)
            names += person->nickname->c_str();
        else
            names += NumberText(outcome.userNumber);
        // Whatever find_person handed over is released, once for each name.
        if (person) person->release();
    }
    // Empty text tells OnInviteUsersJoinGroup that nobody was refused, so it posts nothing.
    if (refused == 0) return {};
    // Up to three refusals need no count: the names are followed directly by the reason. From the
    // fourth on, the text below adds the total, so five refusals give at most three names and the
    // number 5.
    if (refused <= 3) return names + L"入群失败，入群数已达上限或拒绝被添加";
    wchar_t text[512];
    // swprintf takes the size in wide characters, not bytes, hence the division, which gives 512.
    std::swprintf(text, sizeof text / sizeof *text, L"%ls等%d人入群失败，入群数已达上限或拒绝被添加",
                  names.c_str(), refused);
    return text;
}

}  // namespace

// Stores a group's card, unless the group changed after the request was sent. The request files
// the group number, whether members are wanted, and the change count at sending. A service failure
// posts the result event, while a stored card is announced as a change of the group's information.
void GroupServiceHandler::OnGetGroupInfo(std::uint32_t reqid, std::shared_ptr<GetGroupInfoResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnGetGroupInfo), reqid, result,
        [reqid](const FiledArguments& args, GetGroupInfoResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const auto fetchMembers = args.Get<std::int32_t>(1);
            const auto sentUnder = args.Get<std::uint64_t>(2);
            QEL_LOG_INFO(L"OnGetGroupInfo reqid = %d, groupNumber = %u, code = %d", reqid, groupNumber,
                         answer.resultcode);
            if (answer.resultcode != kGroupSuccess) {
                postAnswer(ev::EVT_GET_GROUP_INFO_RESULT, groupNumber, 0);
                return;
            }
            // Edits count their changes under this lock, so none lands between the check and the store.
            TribeLock lock;
            // If the request was filed under count 4 and an edit has made it 5, the card may show
            // the state before the edit. It is dropped and asked for anew, with fetchMembers
            // passed on so that the wish for members is not lost.
            if (groupChangeCount(groupNumber) != sentUnder) {
                QEL_LOG_INFO(L"OnGetGroupInfo reqid = %d, groupNumber = %u, changed since sent, asked again",
                             reqid, groupNumber);
                groupFollowUps().GetGroupInfo(groupNumber, fetchMembers);
                return;
            }
            // Starts from a copy of the cached record when there is one, because a card does not
            // bring the members; an empty record would lose them when it is stored.
            qel::glb::itribe_info* record = CachedCopyOrNewGroup(groupNumber);
            if (!record) {
                QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupInfo create_tribe_info failed, groupId=%u!",
                             groupNumber);
                return;
            }
            FillTribeInfo(answer.groupInfo, *record);
            QEL_LOG_INFO(L"OnGetGroupInfo reqid = %d, groupNumber = %u, step1", reqid, groupNumber);
            if (lock.manager()) lock.manager()->update_tribe(record, true);
            QEL_LOG_INFO(L"OnGetGroupInfo reqid = %d, groupNumber = %u, step2", reqid, groupNumber);
            postDataChange(ev::EVT_GROUP_INFO_CHANGED, answer.groupInfo.groupNumber, 0);
            if (fetchMembers != 0) {
                // Looked up again, because the full flag is read from the record the manager now
                // holds. Members are requested only while that flag is unset, which
                // OnGetGroupMembers sets when a list arrives.
                qel::glb::itribe_info* stored = lock.group(groupNumber);
                if (!stored)
                    QEL_LOG_ERROR(L"GroupServiceHandler::OnGetGroupInfo pTribeInfo is null!");
                else if (!stored->get_full_flag())
                    groupFollowUps().GetGroupMembers(answer.groupInfo.groupNumber, 0);
            }
            // Gives up this function's own reference; it comes after the last use of the record.
            record->release();
        });
}

void GroupServiceHandler::OnGetGroupInfos(std::uint32_t reqid, std::shared_ptr<GroupInfosResult> result) {
    RunResultCallback(QEL_GROUP_SITE(OnGetGroupInfos), reqid, result,
                      [](const FiledArguments&, GroupInfosResult&) {});
}

// Rebuilds the cache from the user's group list in three steps: copy the records of the listed
// groups, empty the manager, then fill each copy from its card and store it. Groups missing from
// the answer are not copied and so disappear.
void GroupServiceHandler::OnGetUserGroups(std::uint32_t reqid, std::shared_ptr<UserGroupsResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnGetUserGroups), reqid, result, [](const FiledArguments&, UserGroupsResult& answer) {
            qel::glb::itribe_mgr* tribes = tribeManager();
            if (answer.resultcode != kGroupSuccess) {
                // List state 2 goes with a failed answer, 1 with a processed one. The cached
                // groups stay as they were on failure.
                if (tribes) tribes->set_list_state(2);
                postAnswer(ev::EVT_GET_USER_GROUPS_FAILED, 0, 0);
                return;
            }
            QEL_LOG_INFO(L"GroupServiceHandler::OnGetUserGroups(): success, size[%d]",
                         static_cast<int>(answer.result.size()));
            // The cards replace what a card tells; the members (and the roles among them) are
            // the member lists' word, so each listed group's record is copied before the drop.
            // Under the lock, so no member list lands between the copy and the store.
            TribeLock lock;
            std::vector<qel::glb::itribe_info*> records;
            records.reserve(answer.result.size());
            // One slot for each card, null included, so that records and cards stay in step in the
            // second loop.
            for (const auto& card : answer.result) records.push_back(CachedCopyOrNewGroup(card.groupNumber));
            // Must come after the copies; done earlier, the lookups would find nothing and the
            // members would be lost.
            if (tribes) tribes->destroy();
            bool allStored = true;
            auto next = records.begin();
            for (const auto& card : answer.result) {
                QEL_LOG_DEBUG(L"groupNumber=%u, groupType=%d, name=%ls, enterId=%u, depId=%ls",
                              card.groupNumber, typeOf(card), card.name.c_str(), card.enterId,
                              card.deptId.c_str());
                // Advances before the null check, so a skipped card does not shift the following
                // records onto the wrong cards.
                qel::glb::itribe_info* record = *next++;
                if (!record) {
                    QEL_LOG_ERROR(L"OnGetUserGroups create_tribe_info failed. groupNumber=%u",
                                  card.groupNumber);
                    allStored = false;
                    continue;
                }
                FillTribeInfo(card, *record);
                if (!tribes || !tribes->update_tribe(record, true))
                    QEL_LOG_ERROR(L"OnGetUserGroups add_tribe failed... groupNumber=%u", card.groupNumber);
                // Each record from the first loop is released once, whether or not the manager
                // took it.
                record->release();
            }
            if (tribes) tribes->set_list_state(1);
            // One record that could not be created is enough for the failed event, although the
            // other groups are stored.
            postAnswer(allStored ? ev::EVT_GET_USER_GROUPS_SUCCESS : ev::EVT_GET_USER_GROUPS_FAILED, 0, 0);
        });
}

// Stores one member in a group that is already cached. Both events carry the group and the user of
// the request. If the group is not cached or the member cannot be stored, this is only logged.
void GroupServiceHandler::OnGetGroupMember(std::uint32_t reqid, std::shared_ptr<GroupMemberResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnGetGroupMember), reqid, result,
        [](const FiledArguments& args, GroupMemberResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const auto userNumber = args.Get<std::uint32_t>(1);
            if (answer.resultcode != kGroupSuccess) {
                QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupMember(): fail, group[%d], user[%d]",
                             groupNumber, userNumber);
                postAnswer(ev::EVT_GET_GROUP_MEMBER_FAILED, groupNumber, userNumber);
                return;
            }
            QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupMember(): success, group[%d], user[%d]",
                         groupNumber, userNumber);
            TribeLock lock;
            qel::glb::itribe_info* group = lock.group(groupNumber);
            if (!group) {
                QEL_LOG_ERROR(L"GroupServiceHandler::OnGetGroupMember tribe_info is null!");
                return;
            }
            const parlo::types::GroupMember& member = answer.result;
            if (!StoreMember(*group, member, true, group->tribe_type)) {
                QEL_LOG_ERROR(
                    L"GroupServiceHandler::OnGetGroupMember create_tribe_member_info || create_user_info failed.");
                return;
            }
            // An empty avatar or nickname is only logged, as the member is already stored.
            // OnGetGroupMembers asks for a member without a nickname; not asking again here keeps
            // that from turning into an endless exchange.
            if (member.avatar.empty())
                QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupMember: group[%u], member[%u], avatar empty",
                             groupNumber, member.userMember);
            if (member.nickName.empty())
                QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupMember: group[%u], member[%u], nickName empty",
                             groupNumber, member.userMember);
            postAnswer(ev::EVT_GET_GROUP_MEMBER_SUCCESS, groupNumber, userNumber);
        });
}

// Replaces a group's members with the service's list. If the group is not cached, a stub with only
// its number is stored first so that the members have a place, and its card is requested. The
// success event is posted after the lock is released.
void GroupServiceHandler::OnGetGroupMembers(std::uint32_t reqid, std::shared_ptr<GroupMembersResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnGetGroupMembers), reqid, result,
        [reqid](const FiledArguments& args, GroupMembersResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const std::wstring groupText = NumberText(groupNumber);
            if (answer.resultcode != kGroupSuccess) {
                QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupMembers(): fail, group[%ls]",
                             groupText.c_str());
                postAnswer(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, groupNumber, 0);
                return;
            }
            const int count = static_cast<int>(answer.result.size());
            QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupMembers(): success, group[%ls], member count[%d]",
                         groupText.c_str(), count);
            {
                TribeLock lock;
                qel::glb::itribe_info* group = lock.group(groupNumber);
                if (group) {
                    // Members missing from the new list must go, so the old ones are cleared
                    // first. The lock covers clearing and refilling, so readers that take it do
                    // not see a half-filled group.
                    group->clear_members();
                    // OnGetGroupInfo checks this flag on the stored record and asks for members
                    // only while it is unset.
                    group->set_full_flag(1);
                } else {
                    qel::glb::itribe_info* stub = NewGroupRecord();
                    if (!stub) {
                        QEL_LOG_INFO(
                            L"GroupServiceHandler::OnGetGroupMembers create_tribe_info failed, groupId=%u!",
                            groupNumber);
                        return;
                    }
                    stub->set_full_flag(1);
                    // The number must be set before update_tribe, since the lookup by number below
                    // has to find this record.
                    stub->tribe_id = groupNumber;
                    QEL_LOG_INFO(L"OnGetGroupMembers reqid = %d, groupNumber = %u, step1", reqid,
                                 groupNumber);
                    if (lock.manager()) lock.manager()->update_tribe(stub, true);
                    QEL_LOG_INFO(L"OnGetGroupMembers reqid = %d, groupNumber = %u, step2", reqid,
                                 groupNumber);
                    stub->release();
                    // From here on the members go into the record the manager returns, not into
                    // the stub, whose reference has just been given up. No manager or a refused
                    // store gives null and ends the body without an event.
                    group = lock.group(groupNumber);
                    if (!group) {
                        QEL_LOG_INFO(
                            L"GroupServiceHandler::OnGetGroupMembers get_tribe_info failed, groupId=%u!",
                            groupNumber);
                        return;
                    }
                    // The stub has no name or other card data yet, so the card is fetched.
                    groupFollowUps().GetGroupInfo(groupNumber, 1);
                }
                for (const auto& member : answer.result) {
                    if (!StoreMember(*group, member, false, group->tribe_type)) {
                        QEL_LOG_ERROR(
                            L"GroupServiceHandler::OnGetGroupMembers(): create_tribe_member_info fail, group[%d]",
                            groupNumber);
                        // One member that cannot be stored does not stop the rest of the list.
                        continue;
                    }
                    if (!member.nickName.empty()) continue;
                    QEL_LOG_INFO(
                        L"GroupServiceHandler::OnGetGroupMembers(): group[%ls], member[%ls], nickName empty",
                        groupText.c_str(), NumberText(member.userMember).c_str());
                    // The list brought no nickname, so this member is asked for singly; the answer
                    // arrives in OnGetGroupMember.
                    groupFollowUps().GetGroupMember(groupNumber, member.userMember);
                }
            }
            QEL_LOG_INFO(L"GroupServiceHandler::OnGetGroupMembers() group[%ls], wirte member count[%d]",
                         groupText.c_str(), count);
            QEL_LOG_INFO(L"notify_event WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS groupNumber=%d",
                         groupNumber);
            postAnswer(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, groupNumber, 0);
        });
}

// Caches a group the user has just created, with the members the service lists for it. A failure
// posts the service's message as a text object; success posts the new group's number, which comes
// from the card because the request could not know it.
void GroupServiceHandler::OnAddGroup(std::uint32_t reqid, std::shared_ptr<AddGroupResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnAddGroup), reqid, result, [](const FiledArguments& args, AddGroupResult& answer) {
            // The filed name and type serve only the failure line; on success the card's own
            // values are logged.
            const auto groupName = args.Get<std::wstring>(0);
            const auto groupType = args.Get<std::int16_t>(1);
            if (answer.resultcode != kGroupSuccess) {
                QEL_LOG(
                    QEL_ERROR | QEL_LM_ERROR,
                    L"GroupServiceHandler::OnAddGroup create group failed, code=%d, reason=%ls, groupName[%ls], "
                    L"groupType[%d]",
                    answer.resultcode, answer.resultmsg.c_str(), groupName.c_str(),
                    static_cast<int>(groupType));
                auto* message = new kx::str_impl;
                message->assign_string(answer.resultmsg);
                postWithObjects(ev::EVT_ADD_GROUP_FAILED, reinterpret_cast<std::intptr_t>(message), 0,
                                message);
                return;
            }
            const parlo::types::GroupInfo& card = answer.groupInfo;
            QEL_LOG_INFO(
                L"GroupServiceHandler::OnAddGroup(): create group success, groupName:[%ls], groupNumber: %u, "
                L"groupType: %d, members[%d]",
                card.name.c_str(), card.groupNumber, typeOf(card),
                static_cast<int>(answer.groupMembers.size()));
            TribeLock lock;
            if (qel::glb::itribe_info* record = NewGroupRecord()) {
                // The members are stored before FillTribeInfo has run, so the type is taken from
                // the card; the other handlers read tribe_type from a cached group.
                for (const auto& member : answer.groupMembers)
                    StoreMember(*record, member, false, typeOf(card), MemberFields::creation);
                FillTribeInfo(card, *record);
                if (lock.manager()) lock.manager()->update_tribe(record, true);
                record->release();
            } else {
                // A record that cannot be created is only logged; the success event is posted all
                // the same, since the service has made the group.
                QEL_LOG_ERROR(L"GroupServiceHandler::OnAddGroup create_tribe_info failed!!!");
            }
            postAnswer(ev::EVT_ADD_GROUP_SUCCESS, card.groupNumber, 0);
        });
}

// Tells the inviter what went wrong with an invitation of several users. It posts only if the
// whole request failed or at least one user was refused, and it does not change the cached
// members.
void GroupServiceHandler::OnInviteUsersJoinGroup(std::uint32_t reqid,
                                                 std::shared_ptr<InviteGroupsResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnInviteUsersJoinGroup), reqid, result,
        [reqid](const FiledArguments& args, InviteGroupsResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const auto invited = args.Get<std::list<std::uint32_t>>(1);
            // Default text, kept only for kRequestRefused; the other posting paths replace it.
            auto* message = new kx::str_impl(L"请求失败，请检查网络并稍后再试");
            if (answer.resultcode == kGroupSuccess) {
                QEL_LOG_INFO(L"GroupServiceHandler::OnInviteUsersJoinGroup(): success, groupNmuber[%u]",
                             groupNumber);
                const std::wstring refused = RefusedInvitationText(answer);
                if (refused.empty()) {
                    // Nothing is posted on this path, so the text must be released here.
                    message->release();
                    return;
                }
                message->assign(refused.c_str());
            } else {
                QEL_LOG_INFO(
                    L"GroupServiceHandler::OnInviteUsersJoinGroup(): fail, groupNmuber[%u], member count[%d]",
                    groupNumber, static_cast<int>(invited.size()));
                // Other failures show the service's own message instead of the default text.
                if (answer.resultcode != kRequestRefused) message->assign_string(answer.resultmsg);
            }
            // The request id comes first, so the receiver can match the answer to its invitation.
            // The code may be success here, when only some users were refused. The text is the
            // second payload object and the first is null.
            postWithObjects(ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT, reqid, answer.resultcode, nullptr,
                            message);
        });
}

// Adds the single invited user to the cached group, with the nickname taken from the person
// manager because the answer brings no member data. Only a member that was really added posts an
// event; a service failure returns without a log line or event.
void GroupServiceHandler::OnInviteUserJoinGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnInviteUserJoinGroup), reqid, result,
        [](const FiledArguments& args, BaseResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            const auto userNumber = args.Get<std::uint32_t>(1);
            if (answer.resultcode != kGroupSuccess) return;
            TribeLock lock;
            qel::glb::itribe_info* group = lock.group(groupNumber);
            if (!group) {
                QEL_LOG_ERROR(L"OnInviteUserJoinGroup failed. groupNumber: %u is not exsit!!!", groupNumber);
                return;
            }
            qel::glb::itribe_member_info* member = NewMemberRecord();
            if (!member) {
                QEL_LOG_ERROR(L"create_tribe_member_info failed. user_id: %u", userNumber);
                return;
            }
            qel::glb::iperson_info* person = nullptr;
            qel::glb::iperson_mgr* persons = personManager();
            // Without the person there is no nickname to store, so the member is not added; its
            // record has to be released on this way out.
            if (!persons || !persons->find_person(NumberText(userNumber).c_str(), &person) || !person) {
                QEL_LOG_ERROR(L"get_person_info failed. user_id: %u", userNumber);
                member->release();
                return;
            }
            member->nick_name->assign(person->nickname->c_str());
            member->user_id = userNumber;
            // New members start with the ordinary role 0; OnSetupManager raises it to 1.
            member->member_identity = 0;
            if (group->add_member_info(userNumber, member, nullptr, true))
                postDataChange(ev::EVT_GROUP_MEMBER_ADDED, groupNumber, userNumber);
            else
                QEL_LOG_ERROR(L"add_member_info failed. tribe: %u, user_id: %u", groupNumber, userNumber);
            // Reached whether or not the member was added, so both references are given up once in
            // either case.
            person->release();
            member->release();
        });
}

// The group is filed at 1 and the user at 2, so the group is read first.
void GroupServiceHandler::OnAcceptGroupInviteUser(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerMembershipDecision(QEL_GROUP_SITE(OnAcceptGroupInviteUser), reqid, std::move(result), 2, 1,
                             ev::EVT_ACCEPT_GROUP_INVITE_RESULT);
}

// An application files the user at 0 and the group at 2, unlike an invitation; mixing the
// positions up would swap user and group or read another argument.
void GroupServiceHandler::OnAcceptUserApplyGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerMembershipDecision(QEL_GROUP_SITE(OnAcceptUserApplyGroup), reqid, std::move(result), 0, 2,
                             ev::EVT_ACCEPT_GROUP_APPLY_RESULT);
}

// Same positions as accepting an invitation; only the event differs.
void GroupServiceHandler::OnRefuseGroupInviteUser(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerMembershipDecision(QEL_GROUP_SITE(OnRefuseGroupInviteUser), reqid, std::move(result), 2, 1,
                             ev::EVT_REFUSE_GROUP_INVITE_RESULT);
}

// Same positions as accepting an application; a refusal that succeeded also carries the success
// code.
void GroupServiceHandler::OnRefuseUserApplyGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerMembershipDecision(QEL_GROUP_SITE(OnRefuseUserApplyGroup), reqid, std::move(result), 0, 2,
                             ev::EVT_REFUSE_GROUP_APPLY_RESULT);
}

// Posts only the result code, for success and failure alike. The filed arguments are not read, so
// the receiver does not learn the group from this event, and the cache stays unchanged.
void GroupServiceHandler::OnApplyUserJoinGroup(std::uint32_t reqid,
                                               std::shared_ptr<ApplyGroupResult> result) {
    RunResultCallback(QEL_GROUP_SITE(OnApplyUserJoinGroup), reqid, result,
                      [](const FiledArguments&, ApplyGroupResult& answer) {
                          postAnswer(ev::EVT_APPLY_JOIN_GROUP_RESULT, answer.resultcode, 0);
                      });
}

// Drops the dissolved group from the cache. A failure is only logged and leaves the group cached.
void GroupServiceHandler::OnDissolveGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(
        QEL_GROUP_SITE(OnDissolveGroup), reqid, result, [](const FiledArguments& args, BaseResult& answer) {
            const auto groupNumber = args.Get<std::uint32_t>(0);
            if (answer.resultcode != kGroupSuccess) {
                QEL_LOG_INFO(L"GroupServiceHandler::OnDissolveGroup: failed, group[%u]", groupNumber);
                return;
            }
            QEL_LOG_INFO(L"GroupServiceHandler::OnDissolveGroup: success, group[%u]", groupNumber);
            // Removed before the event, so a receiver of EVT_GROUP_REMOVED that looks the group up
            // no longer finds the old record.
            RemoveCachedTribe(groupNumber);
            postDataChange(ev::EVT_GROUP_REMOVED, groupNumber, 0);
        });
}

// Handles leaving like a dissolved group: the cached record goes first, then the same removal
// event is posted, so receivers cannot tell the two apart by the event.
void GroupServiceHandler::OnQuitGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_GROUP_SITE(OnQuitGroup), reqid, result,
                      [](const FiledArguments& args, BaseResult& answer) {
                          const auto groupNumber = args.Get<std::uint32_t>(0);
                          const std::wstring groupText = NumberText(groupNumber);
                          // The own number appears only in the log lines; the removal goes by the
                          // group number alone.
                          const auto self = static_cast<int>(signedInUserNumber());
                          if (answer.resultcode != kGroupSuccess) {
                              QEL_LOG_INFO(L"GroupServiceHandler::OnQuitGroup(): fail, user[%d], group[%ls]",
                                           self, groupText.c_str());
                              return;
                          }
                          QEL_LOG_INFO(L"GroupServiceHandler::OnQuitGroup(): success, user[%d], group[%ls]",
                                       self, groupText.c_str());
                          RemoveCachedTribe(groupNumber);
                          postDataChange(ev::EVT_GROUP_REMOVED, groupNumber, 0);
                      });
}

}  // namespace qel::pub
