// The update page against the global data's version check and the host's update paths, and the
// permission page's authorisation button.
#include "ferlo_host/dlg_download_patch.h"
#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "setting_tree.h"
#include "uilib/message_box.h"
#include "uilib/tab_layout.h"
#include "uitest/ui_driver.h"

namespace {

namespace ev = qel::kx::events;

class SettingUpdate : public SettingTree {
protected:
    void SetUp() override {
        tree.write_file(tree.bin() / "Version.ini", "[VersionInfo]\nver=1.2.3.4\n");
        SettingTree::SetUp();
    }
    qel::kx::idll* module() {
        void* found = nullptr;
        EXPECT_TRUE(manager->main().query_interface(&found, qel::kx::module_ids::setting));
        auto* object = static_cast<qel::kx::idll*>(found);
        object->release();  // the host keeps its own reference
        return object;
    }
    static int tab(UiLib::WindowImplBase& window) {
        return dynamic_cast<UiLib::CTabLayoutUI*>(part(window, L"tab_version"))->GetCurSel();
    }
    static std::wstring text_of(UiLib::WindowImplBase& window, const wchar_t* name) {
        return part(window, name)->GetText().GetData();
    }
};

}  // namespace

TEST_F(SettingUpdate, ANewerVersionShowsBothVersionsAndItsDescription) {
    data().common_data_mgr->set_latest_version(L"1.2.3.10");
    data().common_data_mgr->set_update_content(L"1.2.3.10", L"修复了登录问题");
    ASSERT_TRUE(data().common_data_mgr->has_newer_version()) << "the parts compare as numbers";
    run_settings(5, [&](UiLib::WindowImplBase& window) {
        EXPECT_EQ(tab(window), 1);
        EXPECT_EQ(text_of(window, L"rich_new_version"), L"当前版本：1.2.3.4");
        EXPECT_EQ(text_of(window, L"rich_check_new_version"), L"检测到新版本：1.2.3.10");
        EXPECT_EQ(text_of(window, L"rich_curr_version"), L"当前版本：1.2.3.4");
        EXPECT_EQ(text_of(window, L"rich_version_detail"), L"修复了登录问题");

        // 24299 with wparam 0 is ignored; 22238 refreshes, whatever its wparam.
        data().common_data_mgr->set_latest_version(L"1.2.4.0");
        module()->on_event(ev::type_service, ev::EVT_NEW_VERSION_AVAILABLE, 0, 0, nullptr);
        EXPECT_EQ(text_of(window, L"rich_check_new_version"), L"检测到新版本：1.2.3.10");
        module()->on_event(ev::type_service, ev::EVT_NEW_VERSION_FIRST_NOTICE, 0, 0, nullptr);
        EXPECT_EQ(text_of(window, L"rich_check_new_version"), L"检测到新版本：1.2.4.0");
        EXPECT_EQ(text_of(window, L"rich_version_detail"), L"修复了已知问题，提升了使用体验。")
            << "no description kept for that version";

        data().common_data_mgr->set_latest_version(L"1.2.3.4");
        module()->on_event(ev::type_service, ev::EVT_NEW_VERSION_AVAILABLE, 1, 0, nullptr);
        EXPECT_EQ(tab(window), 0) << "no newer version";
        EXPECT_EQ(text_of(window, L"rich_check_new_version"), L"检测到新版本：1.2.4.0") << "the texts stay";
        close_by_escape(window);
    });
}

// The click asks the host once; the button says so while the host's update window runs, and is
// offered again in the same window once that run ended without an update (a cancel, a failure).
TEST_F(SettingUpdate, TheUpdateButtonAsksTheHostOnceAndIsOfferedAgainOnceTheRunFailed) {
    data().common_data_mgr->set_latest_version(L"1.2.3.10");
    run_settings(5, [&](UiLib::WindowImplBase& window) {
        UiLib::CControlUI* button = part(window, L"btn_update");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"btn_update"));
        // The request is posted: until the host's update window takes it, the button says so.
        EXPECT_EQ(text_of(window, L"btn_update"), L"正在升级…");
        EXPECT_FALSE(button->IsEnabled());
        EXPECT_TRUE(uitest::pump_until([&] { return update_requests == 1; }));
        // The host's update window took the request as a run that asks first; with no update
        // server here it ended with its failure box.
        EXPECT_TRUE(uitest::pump_until([] { return ferlo::dlg_download_patch::instance().type() == 2; }));
        EXPECT_TRUE(uitest::pump_until([&] { return button->IsEnabled(); })) << "立即升级 is offered again";
        EXPECT_EQ(text_of(window, L"btn_update"), L"立即升级");
        settle_posts();
        EXPECT_EQ(update_requests, 1);

        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"btn_update"));
        EXPECT_TRUE(uitest::pump_until([&] { return update_requests == 2; })) << "asked again";
        EXPECT_TRUE(uitest::pump_until([&] { return button->IsEnabled(); }));
        close_by_escape(window);
    });
}

TEST_F(SettingUpdate, TheAuthorisationButtonOpensTheConfiguredPageInASmallBrowserWindow) {
    run_settings(3, [&](UiLib::WindowImplBase& window) {
        UiLib::CControlUI* button = part(window, L"btn_auth_setting");
        ASSERT_NE(button, nullptr);
        int boxes = 0;
        UiLib::MessageBoxW::SetUnattendedWork([&] { ++boxes; });
        window.GetPaintManager().SendNotify(button, L"click");
        EXPECT_EQ(recorded("browser.dll show_url"), 0u) << "no address configured";
        EXPECT_EQ(boxes, 1) << "a box says the service offers no such page";
        set_web_url(L"pc_personal_auth_url", L"http://127.0.0.1/auth?uid=#UID");
        window.GetPaintManager().SendNotify(button, L"click");
        UiLib::MessageBoxW::SetUnattendedWork({});
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(recorded("browser.dll show_url dlg_setting http://127.0.0.1/auth?uid=10087 443 335"), 1u);
        close_by_escape(window);
    });
}
