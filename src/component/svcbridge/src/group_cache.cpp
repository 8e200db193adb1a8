#include "svcbridge/group_cache.h"

#include <atomic>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/group_globals.h"
#include "svcbridge/parlo_group_impl.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;

const qel::kx::statebank_wrapper* globals() {
    return bridgeState().globalData;
}

qel::glb::ipemo_op* root() {
    const auto* data = globals();
    return data ? data->root.get() : nullptr;
}

std::atomic<IImGroup*> followUpStandIn{nullptr};

template <class E>
std::int32_t valueOf(E value) {
    return static_cast<std::int32_t>(value);
}

// A copy of the user's cached record, else a new empty one; null when neither can be had.
qel::glb::iuser_info* userRecordFor(std::uint32_t userNumber) {
    qel::glb::iuser_info* user = nullptr;
    if (auto* users = userListManager(); users && users->get_user_copy(userNumber, &user, false) && user)
        return user;
    return NewUserRecord();
}

}  // namespace

void FillTribeInfo(const parlo::types::GroupInfo& card, qel::glb::itribe_info& record) {
    QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG,
            L"groupNumber=%u, name=%ls, enterId=%u, deptId=%ls, numbers=%u, avatar=%ls", card.groupNumber,
            card.name.c_str(), card.enterId, card.deptId.c_str(), card.numbers, card.avatar.c_str());
    record.card_loaded = 1;
    record.tribe_id = card.groupNumber;
    record.owner_id = card.userNumber;
    record.tribe_name->assign(card.name.c_str());
    record.tribe_synopsis->assign(card.synopsis.c_str());
    record.tribe_bulletin->assign(card.bulletin.c_str());
    record.tribe_avatar->assign(card.avatar.c_str());
    record.dept_id->assign(card.deptId.c_str());
    record.identity_verification = valueOf(card.identityVerification);
    record.open_invitation = valueOf(card.openInvitation);
    record.show_record = valueOf(card.showRecord);
    record.tribe_attribute = valueOf(card.attribute);
    record.tribe_type = valueOf(card.groupType);
    record.tribe_size = static_cast<std::int32_t>(card.groupSize);
    record.tribe_state = valueOf(card.groupState);
    record.enter_id = card.enterId;
    record.member_invitation_flag = valueOf(card.memberInvitationFlag);
    record.all_forbid_talk = valueOf(card.allForbitTalk);
    record.tribe_reminder = valueOf(card.reminder);
    record.reminder_strategy = valueOf(card.reminderStrategy);
    record.member_count = static_cast<std::int32_t>(card.numbers);
    record.update_count = 0;
}

bool StoreMember(qel::glb::itribe_info& group, const parlo::types::GroupMember& member, bool replace,
                 std::int32_t nameRuleType, MemberFields fields) {
    qel::glb::itribe_member_info* record = NewMemberRecord();
    if (!record) return false;
    qel::glb::iuser_info* user = userRecordFor(member.userMember);
    record->user_id = member.userMember;
    record->nick_name->assign(member.nickName.c_str());
    record->member_identity = valueOf(member.memberIdentity);
    if (fields == MemberFields::all) {
        record->member_alias->assign_string(member.memberAlias);
        record->forbid_talk = static_cast<std::int32_t>(member.forbidTalk);
    }
    if (user) {
        user->user_id = member.userMember;
        const bool ordinary = nameRuleType == valueOf(parlo::types::GroupType::GROUP_TYPE_NORMAL);
        if (!member.nickName.empty() && (ordinary || user->nickname->length() == 0))
            user->nickname->assign(member.nickName.c_str());
        user->face_url->assign_string(member.avatar);
    }
    group.add_member_info(member.userMember, record, user, replace);
    record->release();
    if (user) user->release();
    return true;
}

qel::glb::itribe_info* NewGroupRecord() {
    qel::glb::itribe_info* record = nullptr;
    qel::glb::ipemo_op* data = root();
    if (!data || !data->create_tribe_info(&record)) return nullptr;
    return record;
}

qel::glb::itribe_member_info* NewMemberRecord() {
    qel::glb::itribe_member_info* record = nullptr;
    qel::glb::ipemo_op* data = root();
    if (!data || !data->create_tribe_member_info(&record)) return nullptr;
    return record;
}

qel::glb::iuser_info* NewUserRecord() {
    qel::glb::iuser_info* record = nullptr;
    qel::glb::ipemo_op* data = root();
    if (!data || !data->create_user_info(&record)) return nullptr;
    return record;
}

qel::glb::itribe_info* CachedCopyOrNewGroup(std::uint32_t groupNumber) {
    qel::glb::itribe_info* record = nullptr;
    if (auto* tribes = tribeManager(); tribes && tribes->get_tribe_copy(groupNumber, &record) && record)
        return record;
    return NewGroupRecord();
}

IImGroup& groupFollowUps() {
    IImGroup* standIn = followUpStandIn;
    return standIn ? *standIn : static_cast<IImGroup&>(groupFacade());
}

void setGroupFollowUps(IImGroup* standIn) {
    followUpStandIn = standIn;
}

void postDataChange(std::int32_t event, std::intptr_t wparam, std::intptr_t lparam) {
    notify_event(ev::type_data, event, wparam, lparam, nullptr);
}

void postAnswer(std::int32_t event, std::intptr_t wparam, std::intptr_t lparam) {
    notify_event(ev::type_service, event, wparam, lparam, nullptr);
}

TribeLock::TribeLock() : tribes_(tribeManager()) {
    if (tribes_) tribes_->lock();
}

TribeLock::~TribeLock() {
    if (tribes_) tribes_->unlock();
}

qel::glb::itribe_info* TribeLock::group(std::uint32_t groupNumber) const {
    return tribes_ ? tribes_->find_tribe(groupNumber) : nullptr;
}

std::wstring NumberText(std::uint32_t number) {
    return std::to_wstring(number);
}

}  // namespace qel::pub
