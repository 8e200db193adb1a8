#include "real_group_data.h"

#include "interface/module_ids.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/group_cache.h"

namespace svcbridge_test {

void RealGroupData::SetUp() {
    StatebankTest::SetUp();
    ASSERT_NE(bank_, nullptr);
    bankHost_.set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
        return module == qel::kx::module_ids::statebank && bank_->query_interface(out, name.c_str()) && *out;
    });
    ASSERT_TRUE(globals_.init(&bankHost_));
    globals_.user_mgr.set_user_number(static_cast<int32_t>(kSelf));
    qel::pub::bridgeState().globalData = &globals_;
    qel::pub::setGroupFollowUps(&followUps);
    events.emplace();
    log.emplace();
}

void RealGroupData::TearDown() {
    log.reset();
    events.reset();
    qel::pub::setGroupFollowUps(nullptr);
    qel::pub::bridgeState().globalData = nullptr;
    StatebankTest::TearDown();
}

void RealGroupData::cacheGroup(uint32_t number, int32_t type, std::initializer_list<Member> members,
                               bool complete) {
    qel::glb::itribe_info* record = qel::pub::NewGroupRecord();
    ASSERT_NE(record, nullptr);
    record->tribe_id = number;
    record->tribe_type = type;
    record->card_loaded = 1;
    record->set_full_flag(complete ? 1 : 0);
    for (const Member& member : members) {
        qel::glb::itribe_member_info* stored = qel::pub::NewMemberRecord();
        stored->user_id = member.user;
        stored->nick_name->assign(member.nickName.c_str());
        stored->member_identity = member.identity;
        record->add_member_info(member.user, stored, nullptr, true);
        stored->release();
    }
    ASSERT_TRUE(tribes()->update_tribe(record, true));
    record->release();
}

void RealGroupData::knowUser(uint32_t user, const std::wstring& nickname) {
    qel::glb::iuser_info* record = qel::pub::NewUserRecord();
    ASSERT_NE(record, nullptr);
    record->user_id = user;
    record->nickname->assign(nickname.c_str());
    users()->update_user(record, true);
    record->release();
}

std::wstring RealGroupData::nicknameOf(uint32_t user) {
    qel::glb::iuser_info* record = nullptr;
    if (!users()->get_user_copy(user, &record, false) || !record) return L"<not cached>";
    std::wstring name = record->nickname->c_str();
    record->release();
    return name;
}

std::vector<std::vector<intptr_t>> RealGroupData::posted() {
    std::vector<std::vector<intptr_t>> found;
    for (const PostedEvent& event : events->events())
        found.push_back({event.type, event.id, event.wparam, event.lparam});
    return found;
}

}  // namespace svcbridge_test
