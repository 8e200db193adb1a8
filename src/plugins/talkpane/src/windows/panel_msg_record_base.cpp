#include "talkpane/panel_msg_record_base.h"

#include <cwctype>

#include "interface/event_ids.h"
#include "interface/interface_base.h"
#include "interface/ipemo_op.h"
#include "interface/talkpane_interface.h"
#include "talkpane/event_router.h"
#include "talkpane/history_view.h"
#include "talkpane/panel_msg_record.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"
#include "uilib/button.h"
#include "uilib/combo.h"
#include "uilib/edit.h"
#include "uilib/list.h"
#include "uilib/tab_layout.h"

namespace qel::talkpane {

namespace {

namespace ev = kx::events;

constexpr const wchar_t* paging_names[] = {L"btn_page_first", L"btn_page_up", L"btn_page_next",
                                           L"btn_page_last"};
// The containers of the three views, by mode.
constexpr const wchar_t* view_places[] = {L"panel_cef", L"panel_cef_search", L"panel_cef_loaction"};

struct date_item {
    const wchar_t* text;
    UiLib::UINT_PTR tag;
};
constexpr date_item date_items[] = {{L"<langid::combo_date_item_week>", 0},
                                    {L"<langid::combo_date_item_month>", 1},
                                    {L"<langid::combo_date_item_three_month>", 2},
                                    {L"<langid::combo_date_item_total>", 4}};

constexpr uint64_t day = 86'400'000'000ULL;

std::wstring trimmed(const std::wstring& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// The tribe's name for one of its members: only ordinary groups of type 0 name their members here.
std::wstring tribe_member_name(kx::interface_base* info, const std::wstring& user_id) {
    auto* tribe = dynamic_cast<glb::itribe_info*>(info);
    const auto user = static_cast<uint32_t>(std::wcstoul(user_id.c_str(), nullptr, 10));
    if (!tribe || tribe->tribe_type != 0 || !tribe->has_member(user)) return {};
    return tribe->GetTribeMemberName(user, false);
}

int view_index(int mode) {
    return mode == panel_msg_record_base::mode_search    ? 1
           : mode == panel_msg_record_base::mode_context ? 2
                                                         : 0;
}

}  // namespace

panel_msg_record_base::panel_msg_record_base(int32_t chat_type, std::wstring session_id,
                                             kx::interface_base* info, bool server)
    : session_id_(std::move(session_id)),
      chat_type_(chat_type),
      server_(server),
      on_contact_info_([this](UiLib::EventArgs& args) { on_contact_info_changed(args); }),
      on_user_face_([this](UiLib::EventArgs& args) { on_face_changed(args, false); }),
      on_my_face_([this](UiLib::EventArgs& args) { on_face_changed(args, true); }) {
    set_info(info);
    views_[0] = make_record_view(mode_history, server_);
    views_[0]->SetChatSession(chat_type_, session_id_);
}

panel_msg_record_base::~panel_msg_record_base() {
    remove_events();
    for (int i = 0; i < 3; ++i)
        if (!placed_[i]) delete views_[i];
    set_info(nullptr);
}

void panel_msg_record_base::set_info(kx::interface_base* info) {
    if (info) info->add_ref();
    if (info_) info_->release();
    info_ = info;
}

const UiLib::CNotifyPump::MessageMap* panel_msg_record_base::GetMessageMap() const {
    using self = panel_msg_record_base;
    static const MessageMap map{
        UiLib::IVirtualWindow::GetMessageMap(),
        {On<self>(L"click", nullptr, &self::OnClick),
         On<self>(L"selectchanged", nullptr, &self::OnSelectChanged),
         On<self>(L"windowinit", nullptr, &self::OnClick), On<self>(L"visible", nullptr, &self::OnVisible),
         On<self>(L"return", nullptr, &self::OnReturn),
         On<self>(L"textchanged", nullptr, &self::on_text_changed)}};
    return &map;
}

UiLib::CControlUI* panel_msg_record_base::control(const wchar_t* name) const {
    return GetRoot() ? GetRoot()->FindControl(name) : nullptr;
}

void panel_msg_record_base::DoInitVirtualWnd() {
    tab_panel_cef_ = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_panel_cef"));
    layout_search_ = control(L"layout_search");
    combo_date_ = dynamic_cast<UiLib::CComboUI*>(control(L"combo_date"));
    edit_search_ = dynamic_cast<UiLib::CEditUI*>(control(L"edit_search"));
    opt_search_ = dynamic_cast<UiLib::COptionUI*>(control(L"opt_search"));
    btn_refresh_ = control(L"btn_refresh");
    btn_reback_ = control(L"btn_reback");
    btn_clear_search_ = control(L"btn_clear_search");
    paging_.clear();
    for (const auto* name : paging_names) paging_.push_back(control(name));

    if (auto* place = dynamic_cast<UiLib::CContainerUI*>(control(view_places[0]));
        place && place->Add(views_[0]))
        placed_[0] = true;
    if (combo_date_) {
        for (const auto& item : date_items) {
            auto* entry = new UiLib::CListLabelElementUI;
            entry->SetAttribute(L"langgroup", L"panel_msg_record");
            entry->SetText(item.text);
            entry->SetTag(item.tag);
            combo_date_->Add(entry);
        }
        combo_date_->SelectItem(combo_date_->GetCount() - 1);
    }
    if (auto* page = control(L"lab_page")) page->SetVisible(false);
    register_events();
}

history_view* panel_msg_record_base::view_of(int mode) const {
    return views_[view_index(mode)];
}

history_view* panel_msg_record_base::current_view() const {
    return view_of(mode_);
}

void panel_msg_record_base::set_mode(int mode) {
    mode_ = mode;
    if (mode != mode_history && mode != mode_search && mode != mode_context) return;
    const int index = view_index(mode);
    if (!views_[index]) {
        views_[index] = make_record_view(mode, server_);
        views_[index]->SetChatSession(chat_type_, session_id_);
        if (auto* place = dynamic_cast<UiLib::CContainerUI*>(control(view_places[index]));
            place && place->Add(views_[index]))
            placed_[index] = true;
    }
    if (tab_panel_cef_) tab_panel_cef_->SelectItem(index);
    if (btn_reback_) btn_reback_->SetVisible(mode != mode_history);
    if (btn_refresh_) btn_refresh_->SetVisible(mode == mode_history);
}

void panel_msg_record_base::step_back() {
    if (mode_ == mode_search)
        set_mode(mode_history);
    else if (mode_ == mode_context)
        set_mode(mode_search);
}

void panel_msg_record_base::go_back() {
    step_back();
}

void panel_msg_record_base::load_session(int32_t chat_type, const std::wstring& session_id,
                                         kx::interface_base* info) {
    chat_type_ = chat_type;
    session_id_ = session_id;
    set_info(info);
    views_[0]->SetChatSession(chat_type_, session_id_);
}

void panel_msg_record_base::show_no_result() {
    if (mode_ == mode_search && views_[1]) views_[1]->ShowSearchNothing(true);
}

void panel_msg_record_base::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.sType != L"click") return;
    const std::wstring name = msg.pSender->GetName().GetData();
    if (name == L"btn_search") {
        submit_search();
    } else if (name == L"btn_page_first") {
        page_first();
    } else if (name == L"btn_page_up") {
        page_previous();
    } else if (name == L"btn_page_next") {
        page_next();
    } else if (name == L"btn_page_last") {
        page_last();
    } else if (name == L"btn_refresh") {
        refresh();
    } else if (name == L"btn_reback") {
        go_back();
    } else if (name == L"btn_local" || name == L"btn_remote") {
        if (auto* host = host_panel()) host->show_tab(name == L"btn_local");
    } else if (name == L"btn_clear_search") {
        if (!edit_search_) return;
        edit_search_->Clear();
        edit_search_->SetFocus();
    } else if (msg.pSender->GetUserData() == L"check_aroundmsg") {
        OnCheckAroundMsg(name);
    }
}

void panel_msg_record_base::OnSelectChanged(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender != opt_search_) return;
    const bool selected = opt_search_->IsSelected();
    if (layout_search_) layout_search_->SetVisible(selected);
    if (selected && edit_search_) edit_search_->SetFocus();
}

void panel_msg_record_base::OnReturn(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender != edit_search_) return;
    submit_search();
}

// Enter and the button search alike: blanks alone are no key (a search for them was never
// answered and left the pane empty), so the history shows again.
void panel_msg_record_base::submit_search() {
    if (!edit_search_) return;
    edit_search_->SetText(trimmed(edit_search_->GetText().GetData()).c_str());
    run_search();
    edit_search_->SetFocus();
}

void panel_msg_record_base::on_text_changed(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender != edit_search_ || !btn_clear_search_) return;
    btn_clear_search_->SetVisible(!edit_search_->GetText().IsEmpty());
}

void panel_msg_record_base::OnCheckAroundMsg(const std::wstring& msg_id) {
    if (msg_id.empty()) return;
    set_mode(mode_context);
    locate_message(msg_id);
}

void panel_msg_record_base::page_first() {
    do_reload();
}

void panel_msg_record_base::page_previous() {
    do_reload();
}

void panel_msg_record_base::page_next() {
    do_reload();
}

void panel_msg_record_base::page_last() {
    do_reload();
}

panel_msg_record* panel_msg_record_base::host_panel() const {
    return dynamic_cast<panel_msg_record*>(GetVirtualParent());
}

uint64_t panel_msg_record_base::date_filter_start() const {
    const int selected = combo_date_ ? combo_date_->GetCurSel() : -1;
    auto* item = selected >= 0 ? combo_date_->GetItemAt(selected) : nullptr;
    const uint64_t now = get_server_time();
    switch (item ? item->GetTag() : 4) {
        case 0:
            return now - 7 * day;
        case 1:
            return now - 30 * day;
        case 2:
            return now - 90 * day;
        default:
            return 0;
    }
}

void panel_msg_record_base::update_paging(uint32_t n) {
    const bool full = n >= page_size;
    bool back = true;
    bool forward = true;
    switch (page_action_) {
        case page_first_action:
            back = false, forward = full;
            break;
        case page_previous_action:
            back = full;
            break;
        case page_next_action:
            forward = full;
            break;
        case page_last_action:
            back = full, forward = false;
            break;
        default:
            break;
    }
    for (size_t i = 0; i < paging_.size(); ++i)
        if (paging_[i]) paging_[i]->SetEnabled(i < 2 ? back : forward);
}

void panel_msg_record_base::enable_paging(bool enabled) {
    for (auto* button : paging_)
        if (button) button->SetEnabled(enabled);
}

std::wstring panel_msg_record_base::search_text() const {
    return edit_search_ ? std::wstring(edit_search_->GetText().GetData()) : std::wstring();
}

uint32_t panel_msg_record_base::session_type() const {
    return chat_type_ == e_tribe_chat ? 2 : 1;
}

uint32_t panel_msg_record_base::session_number() const {
    return static_cast<uint32_t>(std::wcstoul(session_id_.c_str(), nullptr, 10));
}

void panel_msg_record_base::register_events() {
    if (registered_) return;
    registered_ = true;
    auto& centre = get_event_center();
    centre.RegisterEvent(ev::EVT_CONTACT_INFO_CHANGED, &on_contact_info_);
    centre.RegisterEvent(ev::EVT_USER_FACE_CHANGED, &on_user_face_);
    centre.RegisterEvent(ev::EVT_MY_FACE_CHANGED, &on_my_face_);
}

void panel_msg_record_base::remove_events() {
    if (!registered_) return;
    registered_ = false;
    auto& centre = get_event_center();
    centre.RemoveEvent(ev::EVT_CONTACT_INFO_CHANGED, &on_contact_info_);
    centre.RemoveEvent(ev::EVT_USER_FACE_CHANGED, &on_user_face_);
    centre.RemoveEvent(ev::EVT_MY_FACE_CHANGED, &on_my_face_);
}

void panel_msg_record_base::on_contact_info_changed(UiLib::EventArgs& args) {
    if (chat_type_ != e_single_chat && chat_type_ != e_tribe_chat) return;
    const std::wstring user_id = std::to_wstring(static_cast<int32_t>(args.wParam));
    std::wstring name;
    if (chat_type_ == e_single_chat) {
        if (user_id != session_id_) return;
        name = get_info_name(info_);
    } else {
        name = tribe_member_name(info_, user_id);
        if (name.empty()) return;
    }
    if (session_matches(chat_type_, user_id, info_) && current_view())
        current_view()->UpdateUserName(user_id, name);
}

void panel_msg_record_base::on_face_changed(UiLib::EventArgs& args, bool own) {
    const auto* path = reinterpret_cast<const wchar_t*>(args.lParam);
    if (!path || !*path || !current_view()) return;
    const std::wstring user_id = own ? std::to_wstring(static_cast<int32_t>(args.wParam))
                                     : std::to_wstring(static_cast<uint32_t>(args.wParam));
    current_view()->UpdateUserHead(user_id, path);
}

}  // namespace qel::talkpane
