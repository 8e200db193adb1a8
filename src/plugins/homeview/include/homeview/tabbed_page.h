#pragma once

#include <cstdint>
#include <string>
#include <uilib/virtual_window.h>

#include "homeview/history_pages.h"

namespace UiLib {
class CTabLayoutUI;
class COptionUI;
}  // namespace UiLib

namespace qel::homeview {

// What the contact, tribe and device pages share: a tab layout whose options "linkman_opt1"
// (summary), "linkman_opt2" (chat history) and "linkman_opt3" (file history) choose its tabs 0
// to 2, the history tabs that exist only while chosen, and their release once the page is left.
class tabbed_page : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    tabbed_page(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window, const wchar_t* tabs_name);

    history_tabs& histories() { return histories_; }

protected:
    // Finds the tab layout and the summary option (the page's start).
    void find_tabs();
    // Back to the summary: its option chosen, tab 0, the histories gone.
    void show_summary();
    // A history option chosen: true when `name` was one of the three.
    bool choose_option(const std::wstring& name, int32_t session_type, const std::wstring& session_id);
    // The tab of an option (the toolkit binds no option to a tab).
    void select_tab(int index);
    // True (and the histories gone) when `msg` says the page's root is hidden now.
    bool left(const UiLib::TNotifyUI& msg);

    UiLib::CTabLayoutUI* tabs_ = nullptr;
    UiLib::COptionUI* summary_option_ = nullptr;
    history_tabs histories_;

private:
    const wchar_t* tabs_name_;
};

}  // namespace qel::homeview
