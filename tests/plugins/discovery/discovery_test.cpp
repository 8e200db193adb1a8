// The discovery plug-in: its tab item with the panel in the main window's "all_layout", its
// interface, and the work desk's address with the token (only for service pages) and the
// enterprise id, never the token in the log.
#include <qelcef/service_hosts.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>

#include "discovery/discovery_impl.h"
#include "discovery/dlg_impl.h"
#include "discovery/dll_object.h"
#include "discovery/web_ctrl.h"
#include "framework/text.h"
#include "homeview/web_ctrl.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "plugin_window.h"
#include "stores_host.h"
#include "temp_folder.h"
#include "test_folders.h"
#include "test_window.h"
#include "uitest/ui_driver.h"
#include "windows/recording_page.h"

namespace {

using plugin_module = qel::kx::single_module_object<qel::discovery::dll_object>;

// The main window as the plug-in sees it: the area "all_layout" that takes a tab's page.
class tabs_window : public TestWindow, public UiLib::VirtualWindowBase {
public:
    // `TestWindow` is the first base, so its paint manager already exists when its address goes to
    // the second base.
    tabs_window()
        : TestWindow(L"<Window size=\"640,480\"><TabLayout name=\"all_layout\"/></Window>"),
          VirtualWindowBase(&TestWindow::GetPaintManager(), this) {}
};

// The host: the real stores and global data; a tab item gets its page in "all_layout", as the
// main window does for page kind 7.
class tab_host : public stores_host {
public:
    using stores_host::stores_host;
    // Only a main tab with a non-null item is handled here; other registrations go on to the
    // stores' host. The record is made first, then the page is added to the area and the plug-in's
    // window is tied to it under the same name.
    bool register_item(void* item, int32_t kind, intptr_t ignored) override {
        if (kind != qel::kx::register_main_tab || !item) return stores_host::register_item(item, kind, ignored);
        const auto* tab = static_cast<const qel::kx::main_tab_info*>(item);
        // The strings are copied into the record, so it doesn't depend on the plug-in's pointers
        // afterwards. A null pointer becomes an empty string, because a `std::wstring` can't be
        // built from null.
        tabs.push_back({tab->show_kind, tab->page_kind, tab->caption ? tab->caption : L"",
                        tab->normal_image ? tab->normal_image : L"", tab->selected_image ? tab->selected_image : L"",
                        tab->name ? tab->name : L"", tab->layout_file ? tab->layout_file : L"",
                        tab->module_id ? tab->module_id : L""});
        auto* page = new UiLib::CHorizontalLayoutUI;
        page->SetName(tab->name);
        window->find<UiLib::CContainerUI>(L"all_layout")->Add(page);
        window->AddVirtualWindow(tab->name, static_cast<UiLib::IVirtualWindow*>(tab->window));
        return true;
    }
    // A fixed data folder makes the expected icon paths the same on any machine: "/install/data/"
    // plus "icon/discovery.png".
    const wchar_t* get_path(int32_t index) override {
        return index == qel::kx::path_data ? L"/install/data/" : stores_host::get_path(index);
    }
    struct tab_record {
        int32_t show_kind, page_kind;
        std::wstring caption, icon, selected_icon, name, layout, module_id;
    };
    std::vector<tab_record> tabs;
    // Borrowed from the fixture, which must set it before the plug-in registers, since
    // `register_item` uses it unchecked.
    tabs_window* window = nullptr;
};

// Each test gets a fresh host, stores and window, but the plug-in object, the page factory, the
// service origins and the log binding are shared by the program. `SetUp` and `TearDown` therefore
// set and undo those in pairs. Registration is left to the test, so that a test can also look at
// the time before it.
class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::Dispatcher::GetMainThreadId();
        UiLib::CPaintManagerUI::SetResourcePath(widen(std::string(test_folders::dist()) + "/data/skins/").c_str());
        UiLib::CLanguageUI::SetLanguagePath(widen(std::string(test_folders::dist()) + "/language/").c_str(), L"2052");
        stores_ = std::make_unique<module_set>(host_, folder_.path().string(), true);
        ASSERT_TRUE(stores_->loaded());
        // Pages made from now on write what they are asked to `pages_` and start no browser
        // engine. The former factory is kept, because the setting is shared and must be put back.
        previous_ = qel::homeview::web_ctrl::set_control_factory([this] { return new recording_page(pages_); });
        window_ = std::make_unique<tabs_window>();
        window_->open();
        host_.window = window_.get();
        qelcef::set_service_origins({L"https://127.0.0.1/"});
    }
    void TearDown() override {
        // The plug-in leaves first, while its host and window still exist. A test that failed
        // before creating it has a null pointer here.
        if (plugin_) plugin_->on_unregist();
        plugin_module::destroy();
        plugin_ = nullptr;
        window_->Close();
        // The window object may go only after its handle is gone, so messages are pumped until the
        // close has taken effect.
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(window_->GetHWND()); }));
        window_.reset();
        qel::homeview::web_ctrl::set_control_factory(previous_);
        qelcef::set_service_origins({});
        log_interface::instance()->detach();
        stores_.reset();
    }
    // An `ASSERT` that fails here ends only this helper; the calling test runs on.
    void regist() {
        plugin_ = dynamic_cast<qel::discovery::dll_object*>(plugin_module::create());
        ASSERT_NE(plugin_, nullptr);
        ASSERT_TRUE(plugin_window::register_in(*plugin_, host_, *window_));
    }
    // Null without a plug-in or when it refuses the name. The cast from `void*` adjusts nothing,
    // so the plug-in must have stored a pointer of exactly this interface type.
    qel::discovery::idiscovery_interface* desk() {
        void* found = nullptr;
        return plugin_ && plugin_->query_interface(&found, L"idiscovery_interface")
                   ? static_cast<qel::discovery::idiscovery_interface*>(found)
                   : nullptr;
    }
    // The address is looked up at each load, so a test can change it between two loads without
    // registering again.
    void set_workdesk(const wchar_t* url) {
        qel::discovery::services().global_data->web_srv_ini_op->set_string(L"DEFAULT", L"qel_workdesk_url", url);
    }

    TempFolder config_home_{"XDG_CONFIG_HOME"};
    TempFolder folder_;
    // Its initializer uses `folder_`, which therefore has to be declared above it.
    tab_host host_{folder_.wide("")};
    std::unique_ptr<module_set> stores_;
    std::unique_ptr<tabs_window> window_;
    std::vector<std::wstring> pages_;
    qel::homeview::web_ctrl::control_factory previous_;
    qel::discovery::dll_object* plugin_ = nullptr;
};

TEST_F(DiscoveryTest, RegistrationPutsTheWorkDeskTabIntoTheMainArea) {
    regist();
    ASSERT_EQ(host_.tabs.size(), 1u);
    const auto& tab = host_.tabs[0];
    EXPECT_EQ(tab.show_kind, 1);
    EXPECT_EQ(tab.page_kind, 7);
    EXPECT_EQ(tab.caption, L"发现");
    EXPECT_EQ(tab.icon, L"/install/data/icon/discovery.png");
    EXPECT_EQ(tab.selected_icon, L"/install/data/icon/discovery_sel.png");
    EXPECT_EQ(tab.name, L"discovery");
    EXPECT_EQ(tab.layout, L"discovery.xml");
    EXPECT_EQ(tab.module_id, L"idll.discovery.dll");
    ASSERT_NE(plugin_->panel()->page(), nullptr);
    UiLib::CControlUI* area = window_->find<UiLib::CControlUI>(L"all_layout");
    bool inside = false;
    // Climbs from the page's root to the top of the control tree; `|=` keeps the hit once the area
    // has been passed.
    for (UiLib::CControlUI* up = plugin_->panel()->page()->GetRoot(); up; up = up->GetParent()) inside |= up == area;
    EXPECT_TRUE(inside) << "the page host sits in the main window's area";

    // The interface object: the same each time, only under its exact name, unharmed by release.
    qel::discovery::idiscovery_interface* first = desk();
    ASSERT_NE(first, nullptr);
    first->release();
    EXPECT_EQ(desk(), first);
    void* other = nullptr;
    EXPECT_FALSE(plugin_->query_interface(&other, L"idiscovery_interface "));
    EXPECT_EQ(plugin_->on_event(0, 24218, 0, 0, nullptr), 0);
    EXPECT_EQ(plugin_->on_message(0, 0, 0), -1);
    EXPECT_EQ(plugin_->on_post(nullptr, 0), -1);
    // A second creation answers the same object with one more reference.
    EXPECT_EQ(plugin_module::create(), static_cast<qel::kx::idll*>(plugin_));
    // Gives back the reference that the second creation took, so the count is what `TearDown`
    // expects.
    plugin_->dec_ref();
}

TEST_F(DiscoveryTest, TheWorkDeskTakesTheTokenOnlyOnServicePagesAndTheLogNeverShowsIt) {
    regist();
    qel::discovery::services().global_data->user_mgr.set_token(L"tok-SECRET-42");
    set_workdesk(L"https://127.0.0.1/w?e=#ENTERID&t=#TOKEN&u=#TOKEN");
    // The id is larger than an `int32_t` can hold and arrives as -1. The address must still show
    // 4294967295, so the id has to be written as an unsigned number.
    desk()->load_workdesk(static_cast<int32_t>(4294967295u));
    // The first entry is the "home " line of the page's creation, the second the load.
    ASSERT_EQ(pages_.size(), 2u);
    EXPECT_EQ(pages_[1], L"load https://127.0.0.1/w?e=4294967295&t=tok-SECRET-42&u=tok-SECRET-42");
    EXPECT_EQ(host_.log.count(L"SECRET"), 0);
    // Both placeholders are masked in the logged address, while the enterprise id stays readable.
    EXPECT_EQ(host_.log.count(L"web_ctrl::open_url https://127.0.0.1/w?e=4294967295&t=****&u=****"), 1);

    // Another site's page gets no token.
    set_workdesk(L"https://desk.example/w?t=#TOKEN&e=#ENTERID");
    desk()->load_workdesk(7);
    // The placeholder is replaced by nothing rather than left standing, and the enterprise id is
    // still filled in.
    EXPECT_EQ(pages_.back(), L"load https://desk.example/w?t=&e=7");

    // No address: the page stays as it was, and the line says so.
    set_workdesk(L"");
    const size_t before = pages_.size();
    desk()->load_workdesk(7);
    EXPECT_EQ(pages_.size(), before);
    EXPECT_EQ(host_.log.count(L"web_ctrl::OpenApplication: fail, url[qel_workdesk_url] empty"), 1);
}

// The main window selects the first enterprise at sign-in, which loads its work desk while
// another tab shows: the page (and the browser engine) waits until the work desk's tab is shown.
TEST_F(DiscoveryTest, AWorkDeskLoadedWhileItsTabIsHiddenIsMadeWhenTheTabShows) {
    regist();
    set_workdesk(L"https://127.0.0.1/w?e=#ENTERID");
    auto* area = window_->find<UiLib::CTabLayoutUI>(L"all_layout");
    ASSERT_NE(area, nullptr);
    // A second item beside the plug-in's page, which has index 0; selecting index 1 hides the work
    // desk.
    ASSERT_TRUE(area->Add(new UiLib::CHorizontalLayoutUI));
    area->SelectItem(1);
    desk()->load_workdesk(4);
    // Lays the window out, draws it and then runs the posted work. Without a full round the empty
    // list below would prove nothing, since the page might merely not have had its turn yet.
    const auto painted = [&] {
        window_->TestWindow::GetPaintManager().UpdateLayout();
        (void)uitest::grab(*window_);
        return uitest::pump_posted();
    };
    ASSERT_TRUE(painted());
    EXPECT_EQ(pages_, std::vector<std::wstring>{}) << "a page behind a hidden tab";

    area->SelectItem(0);
    ASSERT_TRUE(painted());
    // The address given while the tab was hidden was kept: the page is made first and then loads
    // it.
    EXPECT_EQ(pages_, (std::vector<std::wstring>{L"home ", L"load https://127.0.0.1/w?e=4"}));
}

TEST_F(DiscoveryTest, TheWorkDeskWaitsForRegistrationAndLeavesWithUnregistration) {
    plugin_ = dynamic_cast<qel::discovery::dll_object*>(plugin_module::create());
    ASSERT_NE(plugin_, nullptr);
    EXPECT_EQ(desk(), nullptr) << "no interface object before registration";
    regist();
    // `TearDown` calls this again on the same object, so a second unregistration has to be
    // harmless.
    plugin_->on_unregist();
    // The interface object is still answered after unregistration, so a late caller reaches a live
    // object whose load does nothing.
    desk()->load_workdesk(7);
    // Only "load " lines are counted, because a "home " line would not mean that an address was
    // loaded.
    EXPECT_EQ(std::count_if(pages_.begin(), pages_.end(), [](const std::wstring& line) { return line.rfind(L"load ", 0) == 0; }),
              0)
        << "nothing loads without a panel";
}

}  // namespace
