/*
 * Keeps a page's tabs and its history views in step: the first tab closes the histories, the
 * second shows the chat history and the third the files. find_tabs has to run first, because
 * without tabs_ no tab is switched.
 */
#include "homeview/tabbed_page.h"

#include <uilib/button.h>
#include <uilib/tab_layout.h>

#include "homeview/page_slots.h"

namespace qel::homeview {

tabbed_page::tabbed_page(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window, const wchar_t* tabs_name)
    : VirtualWindowBase(manager, window), histories_(*this, *this), tabs_name_(tabs_name) {}

void tabbed_page::find_tabs() {
    UiLib::CControlUI* root = GetRoot();
    // A control of that name but of another type gives null, just like a missing one.
    tabs_ = root ? dynamic_cast<UiLib::CTabLayoutUI*>(root->FindControl(tabs_name_)) : nullptr;
    summary_option_ = root ? dynamic_cast<UiLib::COptionUI*>(root->FindControl(L"linkman_opt1")) : nullptr;
}

void tabbed_page::select_tab(int index) {
    if (tabs_) tabs_->SelectItem(index);
}

void tabbed_page::show_summary() {
    if (!tabs_) return;
    // Marks the option as well, so that the button agrees with the tab chosen by code.
    if (summary_option_) summary_option_->Selected(true);
    select_tab(0);
    histories_.close();
}

bool tabbed_page::choose_option(const std::wstring& name, int32_t session_type, const std::wstring& session_id) {
    if (name == L"linkman_opt1") {
        select_tab(0);
        histories_.close();
    } else if (name == L"linkman_opt2") {
        select_tab(1);
        histories_.show_chat(session_type, session_id);
    } else if (name == L"linkman_opt3") {
        select_tab(2);
        histories_.show_files(session_type, session_id);
    } else {
        // The name belongs to no tab option here, so nothing was changed.
        return false;
    }
    return true;
}

bool tabbed_page::left(const UiLib::TNotifyUI& msg) {
    // Acts when the root itself sent the message and it or one of its parents is no longer
    // visible.
    if (msg.pSender != GetRoot() || is_shown(GetRoot())) return false;
    histories_.close();
    return true;
}

}  // namespace qel::homeview
