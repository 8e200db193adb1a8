/*
 * Runs the modal settings window from creation to the final save. show makes the object and its
 * native window, InitWindow builds the pages into their containers, and selecting an option brings
 * up its page. When the native window is gone, OnFinalMessage writes the changes and then decides
 * by the singleton pointer whether the object stays for another show or deletes itself. The
 * pointer therefore has to be cleared before a close that should also free the object.
 */
#include "setting/dlg_setting.h"

#include <uilib/language.h>

#include "interface/callpad_interface.h"
#include "interface/module_ids.h"
#include "setting/panel_setting_account.h"
#include "setting/panel_setting_basic.h"
#include "setting/panel_setting_hotkey.h"
#include "setting/panel_setting_permission.h"
#include "setting/panel_setting_security.h"
#include "setting/panel_setting_update.h"
#include "setting/plugin_context.h"

namespace qel::setting {

namespace {

// Returned by reference, so callers assign through it as well as read it.
dlg_setting*& singleton() {
    static dlg_setting* window = nullptr;
    return window;
}

// The position in page_slots is the page index. It has to agree with the cases of make_page and
// with the two index constants below the table.
struct page_slot {
    const wchar_t* option;
    const wchar_t* container;
};

// The container of page 0 is spelled so in the skin.
constexpr page_slot page_slots[dlg_setting::page_count] = {
    {L"opt_setting_account", L"layout_seeting_account"},
    {L"opt_setting_basic", L"layout_setting_basic"},
    {L"opt_setting_security", L"layout_setting_security"},
    {L"opt_setting_permission", L"layout_setting_permission"},
    {L"opt_setting_hotkey", L"layout_setting_hotkey"},
    {L"opt_setting_update", L"layout_setting_update"},
};
constexpr int32_t permission_page = 3;
constexpr int32_t update_page = 5;
constexpr const wchar_t* new_version_mark = L"file='public/icon_tip/new_txt.png' dest='138,21,166,37'";

std::shared_ptr<setting_page> make_page(int32_t index) {
    switch (index) {
        case 0:
            return std::make_shared<panel_setting_account>();
        case 1:
            return std::make_shared<panel_setting_basic>();
        case 2:
            return std::make_shared<panel_setting_security>();
        case 3:
            return std::make_shared<panel_setting_permission>();
        case 4:
            return std::make_shared<panel_setting_hotkey>();
        default:
            return std::make_shared<panel_setting_update>();
    }
}

// False as well while the global data or its common data manager is null, so callers need no check
// of their own.
bool newer_version_known() {
    kx::statebank_wrapper* data = context().global_data;
    return data && data->common_data_mgr && data->common_data_mgr->has_newer_version();
}

}  // namespace

dlg_setting::dlg_setting() : VirtualWindowBase(&m_PaintManager, this) {}

dlg_setting::~dlg_setting() = default;

dlg_setting* dlg_setting::current() {
    return singleton();
}

uint32_t dlg_setting::show(UiLib::HWND parent, int32_t page) {
    if (!singleton()) singleton() = new dlg_setting;
    dlg_setting* window = singleton();
    if (!UiLib::IsWindow(window->GetHWND())) {
        const UiLib::CDuiString title = UiLib::CLanguageUI::GetString(L"common", L"product_name");
        constexpr UiLib::DWORD style = UiLib::WS_POPUP | UiLib::WS_VISIBLE | UiLib::WS_CLIPSIBLINGS |
                                       UiLib::WS_CLIPCHILDREN | UiLib::WS_CAPTION | UiLib::WS_SYSMENU;
        // On failure the object stays in the singleton without a native window, and the next show
        // tries to create one again.
        if (!window->Create(parent, title.GetData(), style, 0)) return UiLib::IDCANCEL;
    }
    // Stored as well as selected, because on_window_init selects page_ whenever its notification
    // arrives; without this it could bring back the initial page 1. An index such as 9 selects
    // nothing and leaves the skin's choice.
    window->page_ = page;
    window->select_page(page);
    window->CenterWindow();
    // The window may be gone when the loop returns ("btnSysClose" frees it).
    return window->ShowModal();
}

void dlg_setting::refresh_new_version_tip() {
    dlg_setting* window = singleton();
    if (window && UiLib::IsWindow(window->GetHWND())) window->apply_new_version_tip();
}

// Deleting null does nothing, so this may run when no window was ever shown.
void dlg_setting::destroy_instance() {
    delete singleton();
    singleton() = nullptr;
}

const UiLib::CNotifyPump::MessageMap* dlg_setting::GetMessageMap() const {
    static const MessageMap map{
        WindowImplBase::GetMessageMap(),
        {On(L"windowinit", L"", &dlg_setting::on_window_init), On(L"click", L"", &dlg_setting::OnClick)}};
    return &map;
}

void dlg_setting::InitWindow() {
    for (int32_t index = 0; index < page_count; ++index)
        options_[index] =
            dynamic_cast<UiLib::COptionUI*>(m_PaintManager.FindControl(page_slots[index].option));
    voice_button_ = m_PaintManager.FindControl(L"btn_setting_voice");
    // The permission page is built, but its option stays out of reach.
    if (options_[permission_page]) options_[permission_page]->SetVisible(false);
    for (int32_t index = 0; index < page_count; ++index) {
        // The window is handed a bare pointer, so pages_ has to keep the page alive. When the
        // native window is made again, this assignment drops the array's hold on the page from the
        // previous round.
        pages_[index] = make_page(index);
        AddVirtualWindow(page_slots[index].container, pages_[index].get(), -1);
    }
    // The skin's chosen option was set before its page existed: it shows its page now.
    for (UiLib::COptionUI* option : options_)
        if (option && option->IsSelected()) option->Selected(true);
}

setting_page* dlg_setting::page(int32_t index) const {
    return index >= 0 && index < page_count ? pages_[index].get() : nullptr;
}

void dlg_setting::on_window_init(UiLib::TNotifyUI&) {
    if (newer_version_known()) apply_new_version_tip();
    select_page(page_);
}

// An empty attribute takes the mark off again, so this serves both outcomes of the version check.
// Before InitWindow has run, the option and the page are still null and both steps are skipped.
void dlg_setting::apply_new_version_tip() {
    if (UiLib::COptionUI* option = options_[update_page])
        option->SetAttribute(L"foreimage", newer_version_known() ? new_version_mark : L"");
    if (auto* update = dynamic_cast<panel_setting_update*>(pages_[update_page].get())) update->offer_update_again();
}

void dlg_setting::select_page(int32_t index) {
    if (index < 0 || index >= page_count || !options_[index]) return;
    options_[index]->Selected(true);
}

void dlg_setting::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString name = msg.pSender->GetName();
    if (name == L"btn_setting_voice") {
        kx::with_module<callpad::icallpad>(context().host, kx::module_ids::callpad,
                                           [](callpad::icallpad& phone) { phone.show_page(0); });
    } else if (name == L"btnSysClose") {
        // The next show builds a new object; this one goes with its window.
        if (singleton() == this) singleton() = nullptr;
        // Comes after the pointer is cleared: OnFinalMessage compares the singleton with this
        // object and would keep it if they still matched.
        Close(UiLib::IDCANCEL);
    }
    WindowImplBase::OnClick(msg);
}

UiLib::LRESULT dlg_setting::HandleCustomMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM,
                                                bool& bHandled) {
    // Unlike "btnSysClose", Escape leaves the singleton set, so the object outlives its native
    // window and the next show reuses it.
    if (uMsg == UiLib::WM_KEYDOWN && wParam == UiLib::VK_ESCAPE) {
        bHandled = true;
        Close(UiLib::IDCANCEL);
    }
    return 0;
}

UiLib::LRESULT dlg_setting::OnDestroy(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                      bool& bHandled) {
    // The focused control is left first, so what it holds (a typed hot key) reaches its page.
    m_PaintManager.SetFocus(nullptr);
    return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void dlg_setting::OnFinalMessage(UiLib::HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    save_changes();
    // Has to stay the last statement, since no member may be touched after the delete. The object
    // is kept only while the singleton still names it, as after Escape.
    if (singleton() != this) delete this;
}

void dlg_setting::save_changes() {
    const plugin_context& shared = context();
    // Each of the three stores is saved under its own lock, one after the other, and one that is
    // null is skipped without holding up the rest. global_data needs its own test because it is
    // dereferenced before locked can check anything.
    locked(shared.cfg, [](glb::icfg_mgr& cfg) { cfg.save_all(); });
    locked(shared.hotkey, [](data::ihotkey& keys) { keys.store_hotkeys(); });
    if (shared.global_data)
        locked(shared.global_data->online_notify_mgr.get(),
               [](glb::ionline_notify_mgr& list) { list.save(); });
}

}  // namespace qel::setting
