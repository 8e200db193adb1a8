// The user list and the presence manager.
#include "interface/container_impl.h"
#include "statebank_fixture.h"

namespace {

using qel::glb::iuser_info;

class UsersAndPresence : public StatebankTest {
protected:
    qel::glb::iuser_lst_mgr* users() { return manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr"); }
    qel::glb::iuser_status_mgr* presence() {
        return manager<qel::glb::iuser_status_mgr>(L"iuser_status_mgr");
    }

    // A new user record of the module's factory.
    qel::kx::iface_holder<iuser_info> user(uint32_t id, const wchar_t* nickname,
                                           const wchar_t* mobile = L"") {
        void* made = nullptr;
        EXPECT_TRUE(bank_->query_interface_by_iid(&made, 2012));
        auto* record = static_cast<iuser_info*>(made);
        record->user_id = id;
        record->nickname->assign(nickname);
        record->bind_mobile->assign(mobile);
        record->signature->assign(L"sig");
        return qel::kx::iface_holder<iuser_info>(record);
    }
};

TEST_F(UsersAndPresence, RecordsAreNewOnEveryRequest) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(bank_->query_interface_by_iid(&first, 2012));
    ASSERT_TRUE(bank_->query_interface_by_iid(&second, 2012));
    EXPECT_NE(first, second);
    EXPECT_EQ(static_cast<iuser_info*>(first)->auth, 1);
    static_cast<iuser_info*>(first)->release();
    static_cast<iuser_info*>(second)->release();
    ASSERT_TRUE(bank_->query_interface_by_iid(&first, 2007));
    EXPECT_EQ(static_cast<qel::glb::iuser_status_info*>(first)->status, qel::glb::presence_offline);
    static_cast<qel::glb::iuser_status_info*>(first)->release();
}

TEST_F(UsersAndPresence, UpdateUserMergesOrOverwrites) {
    auto* list = users();
    auto first = user(5, L"");
    first->email->assign(L"a@example.org");
    list->update_user(first.get(), false);
    auto named = user(5, L"Li");
    named->email->assign(L"other@example.org");
    list->update_user(named.get(), false);  // fills only the empty name
    EXPECT_EQ(list->get_user_record(5), L"Li");
    EXPECT_STREQ(list->find_user(5, false, false)->email->c_str(), L"a@example.org");
    list->update_user(named.get(), true);
    EXPECT_STREQ(list->find_user(5, false, false)->email->c_str(), L"other@example.org");
    EXPECT_EQ(list->get_sex(5), 0);
    EXPECT_EQ(list->get_sex(6), 1);
    EXPECT_FALSE(list->clean_user_buddy_info(0));
    EXPECT_EQ(host_.log.count(L"user_lst_mgr_impl::clean_user_buddy_info(): param invalid"), 1);
    EXPECT_TRUE(list->clean_user_buddy_info(6));
}

TEST_F(UsersAndPresence, UserNumbersMatchIdsBeforeMobiles) {
    auto* list = users();
    list->update_user(user(20, L"mobile", L"10086").get(), true);
    list->update_user(user(10086, L"number").get(), true);
    iuser_info* found = nullptr;
    ASSERT_TRUE(list->has_user_number(L"10086", &found));
    qel::kx::iface_holder<iuser_info> held(found);
    EXPECT_EQ(found->user_id, 10086u);
    list->remove_user(10086);
    iuser_info* by_mobile = nullptr;
    ASSERT_TRUE(list->has_user_number(L"10086", &by_mobile));
    EXPECT_EQ(by_mobile->user_id, 20u);
    by_mobile->release();
    EXPECT_FALSE(list->has_user_number(L"10087", &by_mobile));
}

TEST_F(UsersAndPresence, ArrivedIdsAreDropped) {
    auto* list = users();
    auto arrived = user(7, L"seven");
    arrived->update_srv = 1;
    list->update_user(arrived.get(), true);
    list->update_user(user(5, L"five").get(), true);
    qel::kx::ivec_uint32_impl ids;
    for (uint32_t id : {5u, 7u, 9u}) ids.push_back(id);
    list->drop_arrived_ids(&ids);
    EXPECT_EQ(*ids.data(), (std::vector<uint32_t>{5, 9}));
}

TEST_F(UsersAndPresence, PresenceDefaultsToOffline) {
    auto* status = presence();
    EXPECT_EQ(status->get_status(11), qel::glb::presence_offline);
    status->set_status(11, qel::glb::presence_away);
    EXPECT_EQ(status->get_status(11), qel::glb::presence_away);
    EXPECT_TRUE(status->has_user(11));
    EXPECT_EQ(status->get_status_device(12), 1);
    status->set_status_device(12, 4);
    EXPECT_FALSE(status->has_user(12));
    EXPECT_FALSE(status->set_status_info(0, nullptr));
    EXPECT_EQ(host_.log.count(L"user_status_mgr_impl::set_status_info(): param invalid"), 1);
    EXPECT_EQ(status->get_my_status(), qel::glb::presence_offline);  // nobody signed in
}

// A host whose ui_config says every user shows online.
class ShowAllOnline : public UsersAndPresence {
protected:
    void SetUp() override {
        host_.show_all_online = true;
        UsersAndPresence::SetUp();
    }
};

TEST_F(ShowAllOnline, EveryUserReadsOnline) {
    auto* status = presence();
    status->set_status(11, qel::glb::presence_offline);
    EXPECT_EQ(status->get_status(11), qel::glb::presence_online);
    EXPECT_EQ(status->get_status(99), qel::glb::presence_online);
    qel::glb::iuser_status_info* info = nullptr;
    ASSERT_TRUE(status->get_status_info(11, &info));
    EXPECT_EQ(info->status, qel::glb::presence_online);
    EXPECT_EQ(info->device, 1);
    info->release();
}

}  // namespace
