#include "homeview_fixture.h"

#include <cwchar>
#include <filesystem>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/tab_layout.h>

#include "homeview/busi_notice_block.h"
#include "homeview/busi_notice_cards.h"
#include "homeview/busi_notice_multi_child.h"
#include "homeview/dlg_impl.h"
#include "homeview/plugin_services.h"
#include "homeview/skin_factory.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "plugin_window.h"
#include "test_folders.h"
#include "uitest/ui_driver.h"

namespace {

using plugin_module = qel::kx::single_module_object<qel::homeview::dll_object>;

}  // namespace

// A non-null item of the main tab kind goes to take, whose answer is returned. A null item, or one
// of another kind, falls through to the base host with its arguments unchanged.
bool home_host::register_item(void* item, int32_t kind, intptr_t ignored) {
    if (kind != qel::kx::register_main_tab || !item) return stores_host::register_item(item, kind, ignored);
    return take(item);
}

// A null file name yields the logo folder itself, with its trailing slash.
std::wstring home_host::get_skin_logo_path(const wchar_t* file) {
    return widen(std::string(test_folders::dist()) + "/data/skins/logo/") + (file ? file : L"");
}

void HomeviewTest::SetUp() {
    UiLib::Dispatcher::GetMainThreadId();
    UiLib::CPaintManagerUI::SetResourcePath(widen(std::string(test_folders::dist()) + "/data/skins/").c_str());
    UiLib::CLanguageUI::SetLanguagePath(widen(std::string(test_folders::dist()) + "/language/").c_str(), L"2052");
    // The deployment's command skins and default faces lie in the data folder, as the install
    // tree has them.
    for (const char* folder : {"ui_manager", "sys_face"})
        std::filesystem::copy(std::filesystem::path(test_folders::dist()) / "data" / folder, folder_.path() / folder,
                              std::filesystem::copy_options::recursive);
    // The stores load from the same temporary folder that the copies above were put into, so the
    // copying comes first.
    stores_ = std::make_unique<module_set>(host_, folder_.path().string(), true);
    ASSERT_TRUE(stores_->loaded());
    browser_.record = group_.record = callpad_.record = picker_.record = &record_;
    people_.record = chat_.record = cards_.record = chat_history_.record = file_history_.record = &record_;
    popkit_module_.interfaces[qel::popkit::ichoose_user_panel::interface_name] = &picker_;
    popkit_module_.interfaces[qel::popkit::dlg_info_card_interface::interface_name] = &cards_;
    people_module_.interfaces[qel::peoplepane::ipeoplepane::interface_name] = &people_;
    chat_module_.interfaces[qel::talkpane::talkpane_interface::interface_name] = &chat_;
    chat_module_.interfaces[qel::talkpane::msg_record_interface::interface_name] = &chat_history_;
    popkit_module_.interfaces[qel::popkit::panel_file_record_interface::interface_name] = &file_history_;
    host_.modules[qel::kx::module_ids::popkit] = &popkit_module_;
    host_.modules[qel::kx::module_ids::peoplepane] = &people_module_;
    host_.modules[qel::kx::module_ids::talkpane] = &chat_module_;
    browser_module_.interfaces[qel::browser::browser_interface::interface_name] = &browser_;
    bridge_module_.interfaces[qel::pub::IImGroup::interface_name] = &group_;
    callpad_module_.interfaces[qel::callpad::icallpad::interface_name] = &callpad_;
    host_.modules[qel::kx::module_ids::browser] = &browser_module_;
    host_.modules[qel::kx::module_ids::svcbridge] = &bridge_module_;
    host_.modules[qel::kx::module_ids::callpad] = &callpad_module_;
    window_ = std::make_unique<main_window_stand_in>();
    window_->open();
    host_.window = window_.get();
}

// A second call keeps the existing object and registers it again. The ASSERTs leave only this
// function, so a calling test runs on after a failure here.
void HomeviewTest::regist() {
    if (!plugin_) plugin_ = dynamic_cast<qel::homeview::dll_object*>(plugin_module::create());
    ASSERT_NE(plugin_, nullptr);
    ASSERT_TRUE(plugin_window::register_in(*plugin_, host_, *window_));
    ASSERT_NE(qel::homeview::services().global_data, nullptr);
    data().user_mgr.set_user_number(static_cast<int32_t>(kMe));
}

void HomeviewTest::TearDown() {
    // Each test parses the card skins it uses afresh.
    using namespace qel::homeview;
    skin_factory<BusiNoticeItemBill>::reset();
    skin_factory<BusiNoticeItemSingleImage>::reset();
    skin_factory<BusiNoticeItemMultiImage>::reset();
    skin_factory<BusiNoticeItemMain>::reset();
    skin_factory<BusiNoticeItemBillMain>::reset();
    skin_factory<BusiNoticeItemMultiChild>::reset();
    skin_factory<BusiNoticeItemNew>::reset();
    skin_factory<BusiNoticeItemText>::reset();
    // The plug-in unregisters while its object, the window and the stores still exist. Clearing
    // the pointer afterwards makes container() and home() answer null.
    if (plugin_) plugin_->on_unregist();
    plugin_module::destroy();
    plugin_ = nullptr;
    if (window_ && UiLib::IsWindow(window_->GetHWND())) window_->Close();
    // Close may return before the window handle is gone, so messages are pumped until it is, and
    // only then is the object freed.
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(window_->GetHWND()); }));
    window_.reset();
    log_interface::instance()->detach();
    stores_.reset();
}

qel::kx::statebank_wrapper& HomeviewTest::data() {
    return *qel::homeview::services().global_data;
}

qel::homeview::dlg_impl* HomeviewTest::container() const {
    return plugin_ ? plugin_->container() : nullptr;
}

// Null means either that no plug-in is registered yet or that the plug-in does not know the
// interface name.
qel::homeview::ihomeview_interface* HomeviewTest::home() const {
    void* found = nullptr;
    if (!plugin_ || !plugin_->query_interface(&found, L"ihomeview_interface")) return nullptr;
    return static_cast<qel::homeview::ihomeview_interface*>(found);
}

UiLib::CTabLayoutUI* HomeviewTest::tabs() {
    return window_->find<UiLib::CTabLayoutUI>(L"tab_homeview");
}
