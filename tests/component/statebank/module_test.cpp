// The module object: one per process, its registration over recstore and the data component,
// and the lookups of managers by name.
#include <filesystem>
#include <string>
#include <vector>

#include "interface/module_exports.h"
#include "statebank/module_functions.h"
#include "statebank_fixture.h"

namespace {

using bank_module = qel::kx::single_module_object<statebank::dll_object>;

// Passes false to the base fixture, so these tests create or start the module themselves and can
// look at it before any registration has succeeded.
class StatebankAlone : public StatebankTest {
protected:
    StatebankAlone() : StatebankTest(false) {}
};

// Both calls return the same pointer, so their counts add up on one object: two creates make 2,
// add_ref returns 3 and dec_ref returns 2.
TEST_F(StatebankAlone, CreatingTwiceGivesOneObjectCountedTwice) {
    qel::kx::idll* first = bank_module::create();
    qel::kx::idll* second = bank_module::create();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->add_ref(), 3);
    EXPECT_EQ(first->dec_ref(), 2);
    EXPECT_STREQ(first->name(), L"idll.statebank.dll");
    EXPECT_STREQ(first->file_name(), L"statebank.dll");
    bank_module::destroy();
}

// A known manager name is accepted even when no manager was made: the call returns true and writes
// null. Callers must therefore check the pointer as well as the result.
TEST_F(StatebankAlone, WithoutRecstoreRegistrationFailsAndMakesNoManager) {
    EXPECT_FALSE(start_statebank());
    EXPECT_EQ(host_.log.count(L"find idll.recstore.dll failed"), 1);
    // The marker value is set before each query, so a null afterwards proves that the call wrote
    // it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_TRUE(bank_->query_interface(&out, L"ipemo_op"));
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<void*>(1);
    EXPECT_TRUE(bank_->query_interface(&out, L"iuser_mgr"));
    EXPECT_EQ(out, nullptr);
}

class StatebankModule : public StatebankTest {};

// The module object destroys its managers in the shutdown's order; url_config.dat is written
// by the service addresses on their way out, while the configuration reader still lives.
TEST_F(StatebankModule, ShutdownDestroysTheManagersFacadeFirstAndTheConfigurationReaderLast) {
    manager<qel::glb::iweb_srv_ini_op>(L"iweb_srv_ini_op")->set_string(L"DEFAULT", L"k", L"v");
    std::vector<std::wstring> order;
    bool written_then = false;
    // The probe is called with each manager's name during the shutdown. It captures locals by
    // reference, so it has to be replaced by an empty one before this test returns.
    statebank::set_manager_teardown_probe([&](const wchar_t* name) {
        order.push_back(name);
        // The file is looked for at the moment the configuration reader's turn comes, not after
        // the shutdown. A file written later would leave the flag false.
        if (order.back() == L"iweb_srv_ini_op")
            written_then = std::filesystem::exists(path("url_config.dat"));
    });
    stop_statebank();
    statebank::set_manager_teardown_probe({});
    const std::vector<std::wstring> expected = {
        L"ipemo_op",
        L"ienterprise_mgr",
        L"iuser_mgr",
        L"iuser_lst_mgr",
        L"itribe_mgr",
        L"ibuddy_mgr",
        L"ibuddy_group_mgr",
        L"iuser_status_mgr",
        L"iuser_auth_mgr",
        L"icfg_mgr",
        L"iglobal_res_string_mgr",
        L"iweb_srv_ini_op",
        L"irecent_chat_mgr",
        L"ionline_notify_mgr",
        L"iperson_mgr",
        L"icommon_data_mgr",
        L"icache_msg_mgr",
        L"ilocal_search",
        L"ient_url_config_mgr",
        L"ibusi_notice_center_mgr",
        L"inotice_center_mgr",
        L"isync_msg_mgr",
        L"icfg_read_mgr",
    };
    // Comparing the whole list catches a missing, repeated or swapped manager alike. A new manager
    // has to be entered in the list at its place in the order.
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(written_then);
}

// Compares pointers, so a facade method that built a second manager instead of handing out the
// shared one would fail.
TEST_F(StatebankModule, FacadeAndNamesHandOutTheSameManagers) {
    auto* root = manager<qel::glb::ipemo_op>(L"ipemo_op");
    ASSERT_NE(root, nullptr);
    qel::glb::iuser_mgr* users = nullptr;
    ASSERT_TRUE(root->create_user_mgr(&users));
    EXPECT_EQ(users, manager<qel::glb::iuser_mgr>(L"iuser_mgr"));
    qel::glb::irecent_chat_mgr* chats = nullptr;
    ASSERT_TRUE(root->create_recent_chat_mgr(&chats));
    EXPECT_EQ(chats, manager<qel::glb::irecent_chat_mgr>(L"irecent_chat_mgr"));
    EXPECT_STREQ(chats->name(), L"irecent_chat_mgr");
    chats->release();  // a manager ignores release
    // Reading through the same pointer after the release shows that the manager is still there.
    EXPECT_EQ(chats->get_load_limit(), 30);

    void* untouched = reinterpret_cast<void*>(1);
    // Names are matched with their case, so the upper-case spelling is as unknown as an invented
    // name. A refusal returns false and leaves the output alone, unlike a known name without a
    // manager, which yields true and null.
    for (const wchar_t* unknown : {L"IUSER_MGR", L"iunknown_mgr"}) {
        EXPECT_FALSE(bank_->query_interface(&untouched, unknown)) << unknown;
        EXPECT_EQ(untouched, reinterpret_cast<void*>(1));
    }
    for (int32_t unused : {2005, 2010, 2011}) EXPECT_FALSE(bank_->query_interface_by_iid(&untouched, unused));

    // A second registration makes nothing new.
    qel::kx::regist_info info;
    info.main = &host_;
    qel::kx::regist_out out;
    // The module is already registered by the fixture. Registering again succeeds, and the pointer
    // fetched earlier must stay valid and current.
    ASSERT_TRUE(bank_->on_regist(&info, &out));
    EXPECT_EQ(manager<qel::glb::iuser_mgr>(L"iuser_mgr"), users);
}

// Each create_user_info call makes a separate record that the caller has to release. The string
// manager is shared, so it is compared with the one found by name and not released.
TEST_F(StatebankModule, FacadeRecordsAreNewAndManagersShared) {
    auto* root = manager<qel::glb::ipemo_op>(L"ipemo_op");
    qel::glb::iuser_info* first = nullptr;
    qel::glb::iuser_info* second = nullptr;
    ASSERT_TRUE(root->create_user_info(&first));
    ASSERT_TRUE(root->create_user_info(&second));
    EXPECT_NE(first, second);
    first->release();
    second->release();
    qel::glb::iglobal_res_string_mgr* strings = nullptr;
    ASSERT_TRUE(root->create_global_res_string_mgr(&strings));
    EXPECT_EQ(strings, manager<qel::glb::iglobal_res_string_mgr>(L"iglobal_res_string_mgr"));
    // Ids without a text give an empty string and not null, so the result can be compared or
    // printed without a check.
    for (int32_t id : {0, -1, 17}) EXPECT_STREQ(strings->get_string(id), L"") << id;
    // Store objects and database handles come new from recstore and data.dll.
    qel::data::isync_msg_op* sync_op = nullptr;
    ASSERT_TRUE(root->create_sync_msg_op(&sync_op));
    qel::kx::iface_holder<qel::data::isync_msg_op> held_op(sync_op);
    isqlite3_db* db = nullptr;
    // The handle arrives already open, and the caller gives it back with release.
    ASSERT_TRUE(root->get_sqlite3_db(&db));
    EXPECT_TRUE(db->is_open());
    db->release();
}

// Each refusal must leave exactly one log line with the id or name that was asked for. The texts
// are matched literally, including the two spaces before "from" in the line for the data
// component.
TEST_F(StatebankModule, RefusedStoreObjectsAreLoggedByName) {
    // Ids and names the store does not make.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(statebank::recstore_query_interface_by_iid(&out, 4190));
    EXPECT_EQ(host_.log.count(L"query_interface_by_iid [4190] from idll.recstore.dll failed"), 1);
    EXPECT_FALSE(statebank::recstore_query_interface(&out, L"inone"));
    EXPECT_EQ(host_.log.count(L"query_interface [inone] from idll.recstore.dll failed"), 1);
    EXPECT_FALSE(statebank::data_query_interface(&out, L"inone"));
    EXPECT_EQ(host_.log.count(L"query_interface [inone]  from idll.data.dll failed"), 1);
    // The counterpart with a name the data component does make: the same function succeeds, so the
    // refusal above came from the name. The object is new and has to be released here.
    ASSERT_TRUE(statebank::data_query_interface(&out, L"isqlite3_db"));
    static_cast<qel::kx::interface_base*>(out)->release();
}

}  // namespace
