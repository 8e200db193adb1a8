// The main window's tab column, page containers and search box.
#include <algorithm>
#include <cwctype>

#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/main_object.h"
#include "interface/search_panel_interface.h"
#include "uilib/button.h"
#include "uilib/combo.h"
#include "uilib/container.h"
#include "uilib/notify.h"
#include "uilib/tab_layout.h"

namespace ferlo {

namespace {

constexpr int page_in_tab_layout = 5;
constexpr int page_none = 6;
constexpr int page_in_all_layout = 7;
constexpr int tab_button_height = 66;

std::wstring tab_image(const std::wstring& file) {
    return L"file = '" + file + L"' dest='9, 10, 41, 42'";
}

std::wstring trimmed(const std::wstring& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c); });
    const auto last =
        std::find_if_not(text.rbegin(), text.rend(), [](wchar_t c) { return std::iswspace(c); });
    return first < last.base() ? std::wstring(first, last.base()) : std::wstring();
}

UiLib::COptionUI* make_tab_button(const main_tab_info& tab) {
    auto* button = new UiLib::COptionUI;
    button->SetText(tab.caption.c_str());
    button->SetName(tab.name.c_str());
    button->SetGroup(L"main_left");
    button->SetFixedWidth(50);
    button->SetFixedHeight(tab_button_height);
    // The chosen tab's caption takes the blue of the chosen icons' disc (on the light bar).
    button->SetAttribute(L"textcolor", L"#FF5C6771");
    button->SetAttribute(L"selectedtextcolor", L"#FF3C8CE7");
    button->SetAttribute(L"align", L"bottom");
    button->SetAttribute(L"textpadding", L"0, 40, 0, 0");
    button->SetAttribute(L"normalimage", tab_image(tab.normal_image).c_str());
    for (const wchar_t* state : {L"hotimage", L"pushedimage", L"selectedimage"})
        button->SetAttribute(state, tab_image(tab.selected_image).c_str());
    button->SetAttribute(L"cursor", L"hand");
    return button;
}

}  // namespace

void dlg_ferlo_main::add_main_tab(const main_tab_info& tab) {
    UiLib::CContainerUI* pages = nullptr;
    switch (tab.page_kind) {
        case page_in_tab_layout:
            pages = dynamic_cast<UiLib::CContainerUI*>(control(L"tab_layout"));
            break;
        case page_in_all_layout:
            pages = dynamic_cast<UiLib::CContainerUI*>(control(L"all_layout"));
            break;
        case page_none:
            break;
        default:
            return;
    }
    auto* column = dynamic_cast<UiLib::CContainerUI*>(control(L"main_tab"));
    int order = 0;
    UiLib::COptionUI* button = nullptr;
    if (tab.show_kind == 1 && column) {
        button = make_tab_button(tab);
        m_PaintManager.AddOptionGroup(L"main_left", button);
        order = tabs_.empty() ? 1 : tabs_.rbegin()->first + 1;
        button->SetTag(static_cast<UiLib::UINT_PTR>(order));
    }
    if (pages) {
        // The greeting page of the skin makes way for the first plug-in page, so the pages'
        // indexes count the plug-ins' pages only.
        if (UiLib::CControlUI* empty = control(L"main_empty"); empty && pages == empty->GetParent())
            pages->Remove(empty);
        auto* page = new UiLib::CHorizontalLayoutUI;
        page->SetName(tab.name.c_str());
        pages->Add(page);
    }
    // The plug-in's window goes into the page of the tab's name; the button of the same name joins
    // the column only afterwards, or the window would find the button (first in the tree) instead
    // of the page and the page would stay blank.
    if (tab.window) AddVirtualWindow(tab.name.c_str(), static_cast<UiLib::IVirtualWindow*>(tab.window), -1);
    if (button) column->Add(button);
    if (order > 0)
        tabs_.emplace(order, main_tab_entry{tab.page_kind, tab.name, tab.module_id,
                                            pages ? pages->GetCount() - 1 : -1});
    if (tab.show_kind == 2 && column)
        column->SetFixedHeight(tab_button_height * static_cast<int>(tabs_.size()) + 50);
}

void dlg_ferlo_main::select_tab(const std::wstring& requested) {
    auto* inner = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_layout"));
    if (requested == L"search") {
        if (inner) inner->SelectItem(search_page_);
        return;
    }
    clear_search_box();
    const std::wstring name = requested.empty() ? last_tab_ : requested;
    const auto found =
        std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& each) { return each.second.name == name; });
    if (found == tabs_.end()) return;
    last_tab_ = name;
    const main_tab_entry& entry = found->second;
    if (auto* column = dynamic_cast<UiLib::CContainerUI*>(control(L"main_tab")))
        if (auto* button = dynamic_cast<UiLib::COptionUI*>(column->GetItemAt(found->first - 1)))
            button->Selected(true);
    auto* outer = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"all_layout"));
    if (entry.page_kind == page_in_all_layout && outer) {
        outer->SelectItem(entry.page_index);
    } else if (entry.page_kind == page_in_tab_layout) {
        if (outer) outer->SelectItem(0);
        if (inner) inner->SelectItem(entry.page_index);
    }
    show_whole_width(entry.page_kind == page_in_all_layout);
    int32_t shown[4] = {EVT_MAIN_TAB_SHOWN, 0, 0, 0};
    dll_manager::instance()->main().post_message(entry.module_id.c_str(), shown, 0);
    select_title_page(0);
    const bool discovery = name == L"discovery";
    if (auto* line = control(L"title_line")) line->SetVisible(!discovery);
    if (!discovery) return;
    UiLib::CComboUI* selector = ent_combo();
    if (!selector || selector->GetCount() == 0)
        load_workdesk(0);
    else
        select_title_page(1);
}

void dlg_ferlo_main::show_whole_width(bool whole) {
    // A page of "all_layout" stands in place of the list and the right-hand area together: the
    // list column takes the window's width and the right-hand page (another tab's) is hidden.
    auto* column = control(L"left_column");
    if (!column) return;
    if (list_column_width_ < 0) list_column_width_ = column->GetFixedWidth();
    column->SetFixedWidth(whole ? 0 : list_column_width_);
    for (const wchar_t* right : {L"right_panel_line", L"right_panel"})
        if (auto* part = control(right)) part->SetVisible(!whole);
}

void dlg_ferlo_main::on_tab_select_changed(UiLib::TNotifyUI& msg) {
    // The toolkit also reports the button the group unselected; only the chosen one selects.
    auto* button = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    if (!button || !button->IsSelected()) return;
    const std::wstring name = button->GetName().str();
    for (const auto& [order, entry] : tabs_) {
        if (entry.name == name) {
            select_tab(name);
            return;
        }
    }
}

void dlg_ferlo_main::on_search_text_changed(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() != L"main_search") return;
    const std::wstring text = msg.pSender->GetText().str();
    UiLib::CControlUI* icon = control(L"main_search_icon");
    UiLib::CControlUI* close = control(L"main_search_close");
    if (text.empty()) {
        select_tab(std::wstring());
        if (icon) icon->SetVisible(true);
        if (close) close->SetVisible(false);
        if (search_panel_) search_panel_->reset();
        return;
    }
    if (icon) icon->SetVisible(false);
    if (close) close->SetVisible(true);
    const std::wstring wanted = trimmed(text);
    if (wanted.empty()) return;
    select_tab(L"search");
    if (search_panel_) search_panel_->Search(wanted.c_str());
}

bool dlg_ferlo_main::on_search_key(void* event) {
    const auto* key = static_cast<const UiLib::TEventUI*>(event);
    if (key && key->Type == UiLib::UIEVENT_KEYDOWN && search_panel_)
        search_panel_->on_key(static_cast<uint32_t>(key->chKey));
    return true;
}

void dlg_ferlo_main::close_search() {
    select_tab(std::wstring());
    if (auto* icon = control(L"main_search_icon")) icon->SetVisible(true);
    if (auto* close = control(L"main_search_close")) close->SetVisible(false);
}

void dlg_ferlo_main::clear_search_box() {
    UiLib::CControlUI* search = control(L"main_search");
    if (search && !search->GetText().IsEmpty()) search->SetText(L"");
}

}  // namespace ferlo
