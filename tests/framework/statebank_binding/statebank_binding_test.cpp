#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fake_host.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/statebank_wrapper.h"
#include "line_log.h"
#include "test_folders.h"

namespace {

// The fake global-data component, loaded as the host loads a module, behind a host container.
class Binding : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = dlopen(test_folders::test_bin("/fake_statebank.dll"), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        auto create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library_, "f_create_obj"));
        fail_getter_ =
            reinterpret_cast<void (*)(const wchar_t*)>(dlsym(library_, "fake_statebank_fail_getter"));
        getter_calls_ = reinterpret_cast<int (*)()>(dlsym(library_, "fake_statebank_getter_calls"));
        module_ = create(0);
        fail_getter_(nullptr);
        calls_before_ = getter_calls_();
        log_ = new line_log;
        log_interface::instance()->attach(log_);
    }
    void TearDown() override {
        log_interface::instance()->detach();
        if (module_) module_->release();
        if (library_) dlclose(library_);
    }

    // A host that finds the component by its module id.
    fake_host host_with_component() {
        return fake_host([this](void** out, const std::wstring& id, const std::wstring& name) {
            return id == module_->name() && module_->query_interface(out, name.c_str());
        });
    }

    // The twenty manager fields in getter order.
    static std::vector<void*> managers(const qel::kx::statebank_wrapper& w) {
        return {w.user_mgr.get(),        w.user_lst_mgr.get(),       w.user_auth_mgr.get(),
                w.enterprise_mgr.get(),  w.tribe_mgr.get(),          w.cfg_mgr.get(),
                w.user_status_mgr.get(), w.online_notify_mgr.get(),  w.buddy_mgr.get(),
                w.buddy_group_mgr.get(), w.recent_chat_mgr.get(),    w.web_srv_ini_op.get(),
                w.person_mgr.get(),      w.common_data_mgr.get(),    w.cache_msg_mgr.get(),
                w.ent_url_cfg_mgr.get(), w.busi_notice_center.get(), w.notice_center.get(),
                w.sync_msg_mgr.get(),    w.cfg_read_mgr.get()};
    }

    void* library_ = nullptr;
    qel::kx::idll* module_ = nullptr;
    void (*fail_getter_)(const wchar_t*) = nullptr;
    int (*getter_calls_)() = nullptr;
    int calls_before_ = 0;
    line_log* log_ = nullptr;
};

TEST_F(Binding, FillsTheTwentyManagersWithTheComponentsSingleObjects) {
    fake_host host = host_with_component();
    qel::kx::statebank_wrapper first, second;
    ASSERT_TRUE(first.init(&host));
    ASSERT_TRUE(second.init(&host));
    EXPECT_EQ(first.container, &host);
    EXPECT_NE(first.root.get(), nullptr);
    const auto fields = managers(first);
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_NE(fields[i], nullptr) << "field " << i;
    EXPECT_EQ(fields, managers(second));
    EXPECT_TRUE(log_->lines().empty());

    // The holders work on the shared managers under their locks.
    first.user_mgr.set_user_number(1001);
    first.user_mgr.set_token(L"tok");
    first.cfg_mgr.set_saved_time(1'700'000'000'000'000LL);
    EXPECT_EQ(second.user_mgr.get_user_number(), 1001);
    EXPECT_EQ(second.user_mgr.get_token(), L"tok");
    EXPECT_EQ(second.cfg_mgr.get_saved_time(), 1'700'000'000'000'000LL);
    EXPECT_TRUE(second.cfg_mgr.save_user_settings());
    EXPECT_EQ(second.web_srv_ini_op.get_ent_url_config(L"portal", L""), L"https://portal.example/?t=tok");
    EXPECT_EQ(second.web_srv_ini_op.get_ent_url_config(L"other", L"https://x/#TOKEN"), L"https://x/tok");
}

TEST_F(Binding, AFailingGetterIsLoggedAndLeavesItsFieldAndTheLaterOnesEmpty) {
    fake_host host = host_with_component();
    fail_getter_(L"create_cfg_mgr");
    qel::kx::statebank_wrapper table;
    EXPECT_FALSE(table.init(&host));
    const auto fields = managers(table);
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i] != nullptr, i < 5) << "field " << i;
    EXPECT_EQ(getter_calls_() - calls_before_, 6);
    EXPECT_EQ(log_->lines(), std::vector<std::wstring>{L"1036 create_cfg_mgr failed!"});

    fail_getter_(L"create_icfg_read_mgr");
    qel::kx::statebank_wrapper last_fails;
    EXPECT_FALSE(last_fails.init(&host));
    EXPECT_EQ(log_->lines().back(), L"1036 create_icfg_read_mgr failed!");
    EXPECT_NE(last_fails.sync_msg_mgr.get(), nullptr);
    EXPECT_EQ(last_fails.cfg_read_mgr.get(), nullptr);
}

TEST_F(Binding, WithoutTheComponentOnlyTheRootFailureIsLogged) {
    fake_host host;
    qel::kx::statebank_wrapper table;
    EXPECT_FALSE(table.init(&host));
    EXPECT_EQ(getter_calls_() - calls_before_, 0);
    EXPECT_EQ(log_->lines(), std::vector<std::wstring>{L"1036 init pemo_op failed!"});
    // Holders without a manager read empty and write nothing.
    table.user_mgr.set_token(L"x");
    EXPECT_EQ(table.user_mgr.get_token(), L"");
    EXPECT_EQ(table.web_srv_ini_op.get_ent_url_config(L"portal", L"fallback"), L"fallback");
}

}  // namespace
