#include "dlg_left_panel.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "call_actions.h"
#include "callpad_events.h"
#include "callpad_plugin.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/history_tables_interface.h"
#include "interface/istr.h"
#include "interface/statebank_wrapper.h"
#include "number_helpers.h"
#include "recent_call_list_item.h"
#include "uilib/button.h"
#include "uilib/tab_layout.h"
#include "uilib/window_impl_base.h"

namespace qel::callpad {
namespace {

constexpr const wchar_t* icon_out = L"callpad/ico/call_out.png";
constexpr const wchar_t* icon_answered = L"callpad/ico/call_answer.png";
constexpr const wchar_t* icon_unanswered = L"callpad/ico/call_unanswer.png";

std::wstring text_of(kx::istr* field) {
    return field && field->c_str() ? field->c_str() : L"";
}

// The pieces of a ","-separated list, empty ones dropped.
std::vector<std::wstring> pieces(const std::wstring& text) {
    std::vector<std::wstring> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(L',', start), text.size());
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

void call_list_ui::clear_selection() {
    if (UiLib::CControlUI* row = GetItemAt(m_iCurSel); row && row->GetListItem()) row->GetListItem()->Select(false);
    m_iCurSel = -1;
}

dlg_left_panel::~dlg_left_panel() {
    plugin_.events().RemoveEvent(kx::events::EVT_USER_FACE_CHANGED, &face_handler_);
    if (!list_alive_.expired()) list_->SetRowSource(nullptr);
}

std::vector<recent_call_list_item*> dlg_left_panel::entries() {
    std::vector<recent_call_list_item*> out;
    for (int i = 0; i < GetRowCount(); ++i) out.push_back(entry_at(i));
    return out;
}

recent_call_list_item* dlg_left_panel::entry_at(int index) {
    if (index < 0 || index >= GetRowCount()) return nullptr;
    if (size_t(index) < entries_.size()) return entries_[size_t(index)].get();
    const size_t stored = size_t(index) - entries_.size();
    if (!stored_entries_[stored]) make_stored_entries(stored);
    return stored_entries_[stored].get();
}

recent_call_list_item* dlg_left_panel::made_entry_at(int index) const {
    if (index < 0 || index >= int(entries_.size() + stored_entries_.size())) return nullptr;
    if (size_t(index) < entries_.size()) return entries_[size_t(index)].get();
    return stored_entries_[size_t(index) - entries_.size()].get();
}

int dlg_left_panel::GetRowHeight(int) {
    return recent_call_list_item::row_height;
}

int dlg_left_panel::GetUniformRowHeight() {
    return recent_call_list_item::row_height;
}

UiLib::CControlUI* dlg_left_panel::CreateRow(int) {
    return new recent_call_row;
}

void dlg_left_panel::BindRow(UiLib::CControlUI* row, int index) {
    if (recent_call_list_item* entry = entry_at(index)) static_cast<recent_call_row*>(row)->show(*entry);
}

int dlg_left_panel::index_of(const recent_call_list_item* entry) const {
    if (!entry) return -1;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].get() == entry) return int(i);
    for (size_t i = 0; i < stored_entries_.size(); ++i)
        if (stored_entries_[i].get() == entry) return int(entries_.size() + i);
    return -1;
}

UiLib::CControlUI* dlg_left_panel::shown_row(const recent_call_list_item* entry) const {
    return list_ ? list_->GetItemAt(index_of(entry)) : nullptr;
}

std::unique_ptr<recent_call_list_item> dlg_left_panel::new_entry(int kind) {
    // Only an entry in view has a row to show the change in: the rows shown are looked at, not
    // the thousands of entries.
    auto entry = std::make_unique<recent_call_list_item>(plugin_, [this](const recent_call_list_item& changed) {
        if (!list_) return;
        for (UiLib::CControlUI* row : list_->GetList()->GetChildren()) {
            const int index = row->GetListItem() ? row->GetListItem()->GetIndex() : -1;
            if (made_entry_at(index) == &changed) return list_->RowChanged(index);
        }
    });
    entry->set_kind(kind);
    return entry;
}

const UiLib::CNotifyPump::MessageMap* dlg_left_panel::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_left_panel::on_click),
                                 On(L"selectchanged", nullptr, &dlg_left_panel::on_select_changed),
                                 On(L"itemselect", L"list_recent_call", &dlg_left_panel::on_item_select)}};
    return &map;
}

UiLib::CControlUI* dlg_left_panel::CreateControl(UiLib::LPCTSTR pstrClass) {
    return std::wcscmp(pstrClass, L"CallList") == 0 ? new call_list_ui : nullptr;
}

void dlg_left_panel::DoInitVirtualWnd() {
    UiLib::CPaintManagerUI* manager = GetPaintManager();
    if (!manager) return;
    dial_ = dynamic_cast<UiLib::COptionUI*>(manager->FindControl(L"opt_dial"));
    record_ = dynamic_cast<UiLib::COptionUI*>(manager->FindControl(L"opt_record"));
    list_ = dynamic_cast<call_list_ui*>(manager->FindControl(L"list_recent_call"));
    pages_ = dynamic_cast<UiLib::CTabLayoutUI*>(manager->FindControl(L"tab_recent_call"));
    if (list_) {
        list_->GetListInfo()->dwHotBkColor = 0xFFE3ECF2;
        list_->GetListInfo()->dwSelectedBkColor = 0xFFCBE3F2;
        list_alive_ = list_->GetLifeToken();
        list_->SetRowSource(this);
    }
    // The record page is not offered.
    if (record_) record_->SetVisible(false);
    face_handler_ = [this](UiLib::EventArgs& args) { on_user_face_changed(args); };
    plugin_.events().RegisterEvent(kx::events::EVT_USER_FACE_CHANGED, &face_handler_);
}

recent_call_list_item* dlg_left_panel::entry_of(int kind) {
    for (const auto& entry : entries_)
        if (entry->kind() == kind) return entry.get();
    return kind == 0 ? entry_at(int(entries_.size())) : nullptr;
}

call_entry_view* dlg_left_panel::find_or_add_call_entry(int kind) {
    if (recent_call_list_item* found = entry_of(kind)) return found;
    if (!list_) return nullptr;
    entries_.insert(entries_.begin(), new_entry(kind));
    const int selected = list_->GetCurSel();
    list_->RowsChanged(selected < 0 ? -1 : selected + 1);
    list_->SelectItem(0);
    if (pages_) pages_->SelectItem(1);
    return entries_.front().get();
}

call_entry_view* dlg_left_panel::find_call_entry(int kind) {
    return entry_of(kind);
}

void dlg_left_panel::remove_call_entry(int kind) {
    const int index = index_of(entry_of(kind));
    if (index < 0 || size_t(index) >= entries_.size()) return;
    entries_.erase(entries_.begin() + index);
    if (!list_) return;
    const int selected = list_->GetCurSel();
    // The rows above the one taken out stay the same rows.
    list_->RowsChanged(selected == index ? -1 : selected > index ? selected - 1 : selected, index);
}

void dlg_left_panel::select_first_entry() {
    if (list_ && list_->GetCount() > 0) list_->SelectItem(0);
}

void dlg_left_panel::set_option(int index, bool selected) {
    UiLib::COptionUI* option = index == 0 ? dial_ : index == 1 ? record_ : nullptr;
    if (option) option->Selected(selected);
}

void dlg_left_panel::clear_selection() {
    if (list_ && list_->GetCurSel() >= 0) list_->clear_selection();
}

void dlg_left_panel::load_recent_calls() {
    data::icall_record_op* store = plugin_.call_record_store();
    if (!store) return;
    // Only the numbers are read here, and of a long list only the first: an entry reads its call
    // when it is first shown.
    int32_t count = 0;
    kx::text_list phones;
    if (store->count_phones(&count) && count > 0 && store->get_phone_list(first_read_phones, &phones) &&
        !phones.empty() && list_) {
        if (pages_) pages_->SelectItem(1);
        stored_phones_ = std::move(phones);
        all_phones_read_ = stored_phones_.size() >= size_t(count);
        stored_entries_.clear();
        stored_entries_.resize(std::max(size_t(count), stored_phones_.size()));
        // A selected call in progress stays selected: they stay on top, in their order.
        const int selected = list_->GetCurSel();
        // The calls in progress on top stay the same rows; the stored numbers below are new.
        list_->RowsChanged(selected >= 0 && size_t(selected) < entries_.size() ? selected : -1,
                           int(entries_.size()));
        if (!first_load_) list_->SelectItem(0);
    }
    first_load_ = false;
    store->release();
}

void dlg_left_panel::make_stored_entries(size_t from) {
    // The most rows a view shows (its first one in part), from this one on: the rows shown next
    // come from the same read.
    const UiLib::RECT view = list_ ? list_->GetPos() : UiLib::RECT{};
    const int height = std::max(0, int(view.bottom - view.top));
    const size_t rows =
        size_t((height + recent_call_list_item::row_height - 1) / recent_call_list_item::row_height + 1);
    const size_t to = std::min(stored_entries_.size(), from + rows);
    if (to > stored_phones_.size()) read_remaining_phones();
    kx::iface_holder<kx::ivec_str> phones(new kx::ivec_str_impl);
    for (size_t i = from; i < std::min(to, stored_phones_.size()); ++i)
        if (!stored_entries_[i]) phones->push_back(stored_phones_.c_str(i));
    // A store for each read: none is held between them.
    kx::iface_holder<data::icall_record_op> store(plugin_.call_record_store());
    kx::ivec_dll* calls = nullptr;
    // Keyed by the calls' own texts: they live as long as `calls`.
    std::unordered_map<std::wstring_view, data::icall_record_info*> newest;
    if (store && store->get_newest_by_phones(phones.get(), &calls) && calls)
        for (calls->move_first(); !calls->is_end(); calls->move_next())
            if (auto* call = static_cast<data::icall_record_info*>(calls->get()))
                newest.emplace(call->phone && call->phone->c_str() ? call->phone->c_str() : L"", call);
    for (size_t i = from; i < to; ++i) {
        if (stored_entries_[i]) continue;
        // Made before it is kept: its filling reports no change to the rows.
        std::unique_ptr<recent_call_list_item> entry = new_entry(0);
        // A number whose calls went since the load, or a row past the numbers there are now,
        // shows no call.
        const auto found = i < stored_phones_.size() ? newest.find(stored_phones_.view(i)) : newest.end();
        if (found != newest.end()) fill_from_call(*entry, *found->second);
        stored_entries_[i] = std::move(entry);
    }
    if (calls) calls->release();
}

void dlg_left_panel::read_remaining_phones() {
    if (all_phones_read_) return;
    all_phones_read_ = true;
    kx::iface_holder<data::icall_record_op> store(plugin_.call_record_store());
    kx::text_list phones;
    // All of them again, so that the order is that of one read. Calls stored since the load bring
    // a load of their own; until then the rows made keep what they show.
    if (store && store->get_phone_list(-1, &phones)) stored_phones_ = std::move(phones);
}

void dlg_left_panel::fill_from_call(recent_call_list_item& entry, data::icall_record_info& call) {
    const kx::statebank_wrapper& globals = plugin_.globals();
    const auto party_of = [&](std::wstring number, std::wstring fallback) {
        std::wstring user_id;
        std::wstring name;
        if (find_user_by_phone(globals, number, user_id, name))
            return call_party{std::move(user_id), std::move(name), std::move(number)};
        return call_party{L"", std::move(fallback), std::move(number)};
    };
    entry.set_call_time(call.call_datetime);
    std::wstring phone = text_of(call.phone);
    std::wstring nickname = text_of(call.nickname);
    if (call.multi_flag == 2) {
        const std::vector<std::wstring> numbers = pieces(phone);
        const std::vector<std::wstring> names = pieces(nickname);
        if (!numbers.empty() && numbers.size() == names.size())
            for (size_t i = 0; i < numbers.size(); ++i) entry.add_party(party_of(numbers[i], names[i]));
        entry.set_state_icon(icon_out);
    } else {
        entry.set_conference(call.multi_flag == 1);
        entry.add_party(party_of(std::move(phone), std::move(nickname)));
        entry.set_state_icon(call.call_state == 1   ? icon_out
                             : call.call_state == 2 ? icon_answered
                                                    : icon_unanswered);
    }
}

void dlg_left_panel::on_click(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"opt_dial" || name == L"opt_record") {
        auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
        // The toolkit changes the option before the click arrives: the click selected an option
        // that was not selected when its state changed to selected on the way.
        if (option && option->IsSelected() && changed_option_ == name)
            plugin_.events().SendEvent(EVT_PHONE_SELECT_PAGE, UiLib::WPARAM(name.c_str()), 0);
        clear_selection();
    } else if (name == L"btn_multi") {
        choose_and_call();
        clear_selection();
    }
    changed_option_.clear();
}

void dlg_left_panel::on_select_changed(UiLib::TNotifyUI& msg) {
    changed_option_ = msg.pSender->GetName().str();
}

void dlg_left_panel::on_item_select(UiLib::TNotifyUI&) {
    if (!list_) return;
    const int selected = list_->GetCurSel();
    const recent_call_list_item* row = entry_at(selected);
    if (!row) return;
    const int kind = row->kind();
    if (kind == 0 || kind == 1)
        plugin_.events().SendEvent(EVT_PHONE_SHOW_ENTRY, UiLib::WPARAM(kind), UiLib::LPARAM(row));
    else if (kind == 2)
        plugin_.events().SendEvent(EVT_PHONE_SHOW_ENTRY, 2, 0);
    for (UiLib::COptionUI* option : {dial_, record_})
        if (option && option->IsSelected()) option->Selected(false);
    changed_option_.clear();
}

UiLib::HWND dlg_left_panel::owner() const {
    return GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr;
}

void dlg_left_panel::choose_and_call() {
    session_manager* sessions = plugin_.sessions();
    if (!sessions) return;
    if (sessions->active_video_count() > 0)
        return show_call_box(plugin_, owner(), plugin_.language(L"callpad", L"msgbox_text_has_video_call"));
    if (sessions->has_active_incoming_voice())
        return show_call_box(plugin_, owner(), plugin_.language(L"callpad", L"msgbox_text_has_callin"));
    if (sessions->active_call_count() >= 3)
        return show_call_box(plugin_, owner(), plugin_.language(L"callpad", L"msgbox_text_max_calling"));
    kx::istr2str_map_impl calls;
    sessions->fill_active_calls(&calls);
    choose_and_call_users(plugin_, owner(), &calls);
}

void dlg_left_panel::on_user_face_changed(UiLib::EventArgs& args) {
    auto* path = reinterpret_cast<kx::istr*>(args.lParam);
    if (!path || !path->c_str()) return;
    for (const auto& entry : entries_) {
        if (entry->kind() == 0) continue;
        if (std::wcstol(entry->user_ids_text().c_str(), nullptr, 10) == long(args.wParam)) {
            entry->set_face_image(path->c_str());
            return;
        }
    }
}

}  // namespace qel::callpad
