#include "talkpane/window_chat_main.h"

#include <algorithm>
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/modal_loop.h>
#include <uilib/tab_layout.h>
#include <uilib/window_geometry.h>

#include "interface/event_ids.h"
#include "interface/info_card_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_arrival.h"
#include "talkpane/chat_controls.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/chat_window.h"
#include "talkpane/drop_target.h"
#include "talkpane/event_router.h"
#include "talkpane/frame_chat.h"
#include "talkpane/local_events.h"
#include "talkpane/packets.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/panel_msg_record.h"
#include "talkpane/panel_toolbar_top.h"
#include "talkpane/picture_check.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_records.h"
#include "talkpane/util.h"
#include "talkpane/window_platform.h"

namespace qel::talkpane {

namespace {

window_chat_main* the_window = nullptr;

constexpr UiLib::UINT_PTR timer_clear_badge = 8355;
constexpr UiLib::UINT_PTR timer_clear_badge_once = 8356;
constexpr UiLib::UINT_PTR timer_drag_select = 8357;
// Chosen clear of the window's other timers.
constexpr UiLib::UINT_PTR timer_shake = 8358;
constexpr UiLib::DWORD style_overlapped_visible = 0x10CF0000;

std::wstring text_of(const wchar_t* group, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(group, key).GetData();
}

// The event ids the window registers on the plug-in's centre, with their handler member.
struct registration {
    UiLib::UINT id;
    UiLib::EventHandler window_chat_main::*handler;
};

}  // namespace

window_chat_main& window_chat_main::instance() {
    if (!the_window) the_window = new window_chat_main;
    return *the_window;
}

window_chat_main* window_chat_main::existing() {
    return the_window;
}

bool window_chat_main::is_open(int32_t chat_type, const std::wstring& session_id) {
    return the_window && the_window->find_frame(chat_type, session_id) != nullptr;
}

window_chat_main::window_chat_main() : UiLib::VirtualWindowBase(&m_PaintManager, this) {}

window_chat_main::~window_chat_main() {
    // Entries and pages go with the paint manager; the frames detach themselves first.
    close_queue_.clear();
    pending_top_moves_.clear();
    if (list_users_) list_users_->RemoveAll();
    frames_.clear();
    chat_window::instance().forget_all();
    if (the_window == this) the_window = nullptr;
}

UiLib::LPCTSTR window_chat_main::GetWindowClassName() const {
    return L"window_chat_main";
}

UiLib::CDuiString window_chat_main::GetSkinFile() {
    return L"talkpane/window_chat_main.xml";
}

const UiLib::CNotifyPump::MessageMap* window_chat_main::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"windowinit", nullptr, &window_chat_main::OnIgnore),
                                 On(L"tabselect", nullptr, &window_chat_main::OnIgnore),
                                 On(L"itemselect", L"listMergerUsers", &window_chat_main::OnItemSelect)}};
    return &map;
}

void window_chat_main::OnIgnore(UiLib::TNotifyUI&) {}

UiLib::CControlUI* window_chat_main::CreateControl(UiLib::LPCTSTR pstrClass) {
    if (pstrClass && *pstrClass) return new CListChatUI;
    return nullptr;
}

void window_chat_main::InitWindow() {
    tab_chat_window_ = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_chat_window"));
    layout_users_ = dynamic_cast<UiLib::CContainerUI*>(m_PaintManager.FindControl(L"HLayoutUsers"));
    list_users_ = dynamic_cast<UiLib::CListUI*>(m_PaintManager.FindControl(L"listMergerUsers"));
    window_platform::watch_activation(*this);
    install_drop_target(GetWidget());
    if (list_users_) {
        list_users_->OnEvent += [this](void* param) {
            auto* event = static_cast<UiLib::TEventUI*>(param);
            if (event->Type == UiLib::UIEVENT_MOUSELEAVE) OnMouseMove();
            return true;
        };
        if (list_users_->GetList()) list_users_->GetList()->SetScrollStepSize(90);
    }
    RegisterEvents();
}

void window_chat_main::RegisterEvents() {
    on_recv_msg_ = [this](UiLib::EventArgs& args) { OnEventRecvMsg(args); };
    on_drop_files_ = [this](UiLib::EventArgs& args) {
        select_entry_at(static_cast<int>(args.wParam), static_cast<int>(args.lParam));
        if (auto* paths = static_cast<std::list<std::wstring>*>(args.spParam1.get())) drop_files(*paths);
        UiLib::KillTimer(GetHWND(), timer_drag_select);
    };
    on_drag_over_ = [this](UiLib::EventArgs& args) {
        const auto x = static_cast<int32_t>(args.wParam);
        const auto y = static_cast<int32_t>(args.lParam);
        if (x == drag_x_ && y == drag_y_) return;
        drag_x_ = x;
        drag_y_ = y;
        UiLib::SetTimer(GetHWND(), timer_drag_select, 300);
    };
    on_drag_leave_ = [this](UiLib::EventArgs&) {
        drag_x_ = drag_y_ = 0;
        UiLib::KillTimer(GetHWND(), timer_drag_select);
    };
    on_capture_ = [this](UiLib::EventArgs& args) { OnCapture(args); };
    on_disconnected_ = [this](UiLib::EventArgs&) {
        SendEvent(window_events::EVT_WND_CANCEL_FILE_TRANSFERS, 0, 0, static_cast<void*>(nullptr));
    };
    auto& centre = get_event_center();
    centre.RegisterEvent(events::EVT_CHAT_PACKET_ARRIVED, &on_recv_msg_);
    centre.RegisterEvent(events::EVT_DROP_FILES, &on_drop_files_);
    centre.RegisterEvent(events::EVT_DRAG_OVER, &on_drag_over_);
    centre.RegisterEvent(events::EVT_DRAG_LEAVE, &on_drag_leave_);
    centre.RegisterEvent(kx::events::EVT_CAPTURE_SCREEN_END, &on_capture_);
    centre.RegisterEvent(kx::events::WM_GLB_IM2UI_IM_DISCNNT, &on_disconnected_);
    UiLib::EventCenter::GetInstance().RegisterEvent(kx::events::EVT_CAPTURE_SCREEN_BEGIN, &on_capture_);
}

void window_chat_main::RemoveEvents() {
    auto& centre = get_event_center();
    centre.RemoveEvent(events::EVT_CHAT_PACKET_ARRIVED, &on_recv_msg_);
    centre.RemoveEvent(events::EVT_DROP_FILES, &on_drop_files_);
    centre.RemoveEvent(events::EVT_DRAG_OVER, &on_drag_over_);
    centre.RemoveEvent(events::EVT_DRAG_LEAVE, &on_drag_leave_);
    centre.RemoveEvent(kx::events::EVT_CAPTURE_SCREEN_END, &on_capture_);
    centre.RemoveEvent(kx::events::WM_GLB_IM2UI_IM_DISCNNT, &on_disconnected_);
    UiLib::EventCenter::GetInstance().RemoveEvent(kx::events::EVT_CAPTURE_SCREEN_BEGIN, &on_capture_);
}

void window_chat_main::OnFinalMessage(UiLib::HWND hwnd) {
    UiLib::KillTimer(hwnd, timer_clear_badge);
    UiLib::KillTimer(hwnd, timer_clear_badge_once);
    UiLib::KillTimer(hwnd, timer_drag_select);
    UiLib::KillTimer(hwnd, timer_shake);
    RemoveEvents();
    WindowImplBase::OnFinalMessage(hwnd);
    delete this;
}

bool window_chat_main::is_foreground() const {
    return GetHWND() && window_platform::is_active(*this);
}

bool window_chat_main::is_maximized() const {
    return GetHWND() && window_platform::is_maximized(*this);
}

void window_chat_main::flash_taskbar() {
    if (GetHWND()) window_platform::alert(*this);
}

std::shared_ptr<frame_chat> window_chat_main::find_frame(int32_t chat_type,
                                                         const std::wstring& session_id) const {
    for (const auto& frame : frames_)
        if (frame->GetChatType() == chat_type && get_info_text(frame->GetSessionInfo()) == session_id)
            return frame;
    return nullptr;
}

listitem_user_merger* window_chat_main::entry_of(const frame_chat* frame) const {
    if (!list_users_) return nullptr;
    for (int i = 0; i < list_users_->GetCount(); ++i) {
        auto* entry = dynamic_cast<listitem_user_merger*>(list_users_->GetItemAt(i));
        if (entry && entry->frame().get() == frame) return entry;
    }
    return nullptr;
}

void window_chat_main::select_frame(const frame_chat* frame) {
    if (listitem_user_merger* entry = entry_of(frame))
        list_users_->SelectItem(list_users_->GetItemIndex(entry));
}

std::shared_ptr<frame_chat> window_chat_main::current_frame() const {
    if (!list_users_ || list_users_->GetCount() == 0) return nullptr;
    const int selected = list_users_->GetCurSel();
    auto* entry = dynamic_cast<listitem_user_merger*>(list_users_->GetItemAt(selected >= 0 ? selected : 0));
    return entry ? entry->frame() : nullptr;
}

std::shared_ptr<frame_chat> window_chat_main::OpenChat(int32_t chat_type, const std::wstring& session_id,
                                                       int32_t kind, const std::wstring& first_text,
                                                       const std::wstring& second_text) {
    if (chat_type == e_single_chat && session_id == get_my_id()) {
        if (auto* cards = kx::query_module_as<popkit::dlg_info_card_interface>(services().host,
                                                                               kx::module_ids::popkit)) {
            cards->show_user_card(session_id.c_str(), 0);
            cards->release();
        } else {
            QEL_LOG_ERROR(L"query_interface [%ls] from [%ls] failed",
                          popkit::dlg_info_card_interface::interface_name, kx::module_ids::popkit);
        }
        return nullptr;
    }
    UiLib::EventCenter::GetInstance().SendEvent(
        kx::ui_events::EVT_RECENT_CONTACT_REMOVED, 0, 0,
        std::make_shared<recent_contact_removed>(recent_contact_removed{session_id, chat_type}));

    std::shared_ptr<frame_chat> frame = find_frame(chat_type, session_id);
    kx::interface_base* info = nullptr;
    get_session_info(chat_type, session_id, &info);
    if (!info) {
        QEL_LOG_ERROR(L"get_info failed. type=%d, id=%ls", chat_type, session_id.c_str());
        return nullptr;
    }
    if (frame) {
        info->release();
        select_frame(frame.get());
    } else {
        if (!GetHWND()) {
            if (!Create(nullptr, get_info_name(info).c_str(), style_overlapped_visible, 0)) {
                info->release();
                return nullptr;
            }
            set_window_icon(get_session_icon(info));
            CenterWindow();
            ShowWindow(true, true);
        }
        frame = std::make_shared<frame_chat>(&m_PaintManager, chat_type);
        frame->SetSessionInfo(info);
        info->release();
        frames_.push_back(frame);
        chat_window::instance().remember(chat_type, session_id);
        auto* entry = new listitem_user_merger(frame);
        // Each frame is built into a page of its own in "tab_chat_window", named after the frame.
        const std::wstring page_name = L"frame_" + std::to_wstring(reinterpret_cast<uintptr_t>(frame.get()));
        UiLib::CContainerUI* page = nullptr;
        if (tab_chat_window_) {
            page = new UiLib::CVerticalLayoutUI;
            page->SetName(page_name.c_str());
            tab_chat_window_->Add(page);
            if (!AddVirtualWindow(page_name.c_str(), frame.get())) {
                tab_chat_window_->Remove(page);
                page = nullptr;
            }
        }
        if (!page || !list_users_) {
            delete entry;
        } else {
            entry->set_page(page);
            list_users_->SelectItem(-1);
            list_users_->AddAt(entry, 0);
            update_layout();
            list_users_->SelectItem(0, false);
            if (list_users_->GetList()) list_users_->GetList()->SetScrollPos({0, 0});
        }
    }
    if (window_platform::is_minimized(*this)) window_platform::restore(*this);
    if (kind != 0) {
        if (kind >= 3 && kind <= 6 && !first_text.empty()) frame->SetPagePreset(kind, first_text);
        if (auto* top = dynamic_cast<panel_base_toolbar_top*>(frame->GetTopToolbar().get()))
            top->SelectTab(kind);
        if (kind == 1 && !first_text.empty() && frame->GetHistoryPanel())
            frame->GetHistoryPanel()->search(first_text);
    }
    window_platform::bring_to_front(*this);
    if (!second_text.empty()) {
        if (frame->is_input_blank()) frame->SetInputText(second_text);
        frame->FocusInput();
    }
    return frame;
}

bool window_chat_main::open_with_transfer(int32_t chat_type, const std::wstring& session_id,
                                          const std::shared_ptr<packet_base>& packet, int32_t flag,
                                          int32_t mode) {
    if (!packet) return false;
    std::shared_ptr<frame_chat> frame = OpenChat(chat_type, session_id, 0, L"", L"");
    if (!frame) return false;
    auto area = frame->EnsureExpandPanel();
    auto list = area ? area->GetTab(panel_expand_main::EXPAND_TAB_FILE_TRANSFER, true) : nullptr;
    return list && list->AddRecvItem({mode, static_cast<uint8_t>(flag), -1, L"", packet});
}

bool window_chat_main::forward_session_update(int32_t chat_type, const std::wstring& session_id,
                                              const std::wstring& sender_id,
                                              const std::shared_ptr<void>& update) {
    std::shared_ptr<frame_chat> frame = find_frame(chat_type, session_id);
    if (!frame) return false;
    get_event_center().SendEvent(events::EVT_FRAME_SESSION_UPDATE,
                                 reinterpret_cast<UiLib::WPARAM>(frame.get()), 0, update,
                                 std::make_shared<std::wstring>(sender_id));
    return true;
}

void window_chat_main::OnItemSelect(UiLib::TNotifyUI&) {
    if (!list_users_ || !tab_chat_window_) return;
    auto* entry = dynamic_cast<listitem_user_merger*>(list_users_->GetItemAt(list_users_->GetCurSel()));
    if (!entry) return;
    if (entry->page()) tab_chat_window_->SelectItem(entry->page());
    set_window_icon(get_session_icon(entry->frame()->GetSessionInfo()));
    if (auto* name = dynamic_cast<UiLib::CControlUI*>(entry->FindControl(L"labName")))
        window_platform::set_title(*this, name->GetText().GetData());
}

void window_chat_main::set_window_icon(const std::wstring& path) {
    if (GetHWND()) window_platform::set_icon(*this, picture_file(path));
}

void window_chat_main::update_layout() {
    if (!GetHWND()) return;
    UiLib::RECT rc{};
    UiLib::GetWindowRect(GetHWND(), &rc);
    int x = rc.left;
    int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    const bool maximized = is_maximized();
    if (base_min_width_ < 0) base_min_width_ = window_platform::min_width(*this);
    const int column = layout_users_ ? layout_users_->GetFixedWidth() : 0;
    const int entries = list_users_ ? list_users_->GetCount() : 0;
    int min_width = window_platform::min_width(*this);
    // What this pass asks to grow by, for the merged list and for an expand panel.
    int column_growth = 0;
    int side_growth = 0;
    if (entries > 1 && !merged_list_shown_) {
        if (layout_users_) layout_users_->SetVisible(true);
        min_width = side_width + base_min_width_ + column;
        if (!maximized) {
            x -= column;
            width += column;
            column_growth = column;
            if (x < 0) x = 20;
        }
        merged_list_shown_ = true;
    } else if (entries <= 1 && merged_list_shown_) {
        if (layout_users_) layout_users_->SetVisible(false);
        min_width = side_width + base_min_width_;
        if (!maximized) {
            x += column_width_added_;
            width -= column_width_added_;
        }
        column_width_added_ = 0;
        merged_list_shown_ = false;
    }
    for (int i = 0; i < entries; ++i) {
        auto* entry = dynamic_cast<listitem_user_merger*>(list_users_->GetItemAt(i));
        if (entry && entry->frame()->GetHeadButton())
            entry->frame()->GetHeadButton()->SetVisible(entries == 1);
    }
    if (side_widening_wanted != side_widening_shown_) {
        if (side_widening_wanted) {
            min_width += side_width;
            if (!maximized) {
                width += side_width;
                side_growth = side_width;
            }
        } else {
            if (!maximized) width -= side_width_added_;
            side_width_added_ = 0;
            min_width -= side_width;
            side_width = 0;
        }
        side_widening_shown_ = side_widening_wanted;
    }
    window_platform::set_min_width(*this, min_width);
    if (maximized) return;
    UiLib::MoveWindow(GetHWND(), x, rc.top, width, height);
    if (column_growth == 0 && side_growth == 0) return;
    // The screen may have refused part of the growth: that part, newest first, was never added.
    UiLib::GetWindowRect(GetHWND(), &rc);
    int refused = std::max(0, width - static_cast<int>(rc.right - rc.left));
    const int side_refused = std::min(refused, side_growth);
    side_width_added_ += side_growth - side_refused;
    refused -= side_refused;
    column_width_added_ += column_growth - std::min(refused, column_growth);
}

void window_chat_main::move_to_top(frame_chat* frame) {
    if (!list_users_) return;
    UiLib::POINT cursor{};
    UiLib::GetCursorPos(&cursor);
    UiLib::ScreenToClient(GetHWND(), &cursor);
    const UiLib::RECT& area = list_users_->GetPos();
    if (list_users_->IsVisible() && cursor.x >= area.left && cursor.x < area.right && cursor.y >= area.top &&
        cursor.y < area.bottom) {
        pending_top_moves_.push_back(frame);
        return;
    }
    // A stable sort that puts the entry first keeps the list's indexes and selection right.
    if (listitem_user_merger* entry = entry_of(frame))
        list_users_->SortItems([entry](UiLib::CControlUI* a, UiLib::CControlUI* b) {
            return a == entry ? (b == entry ? 0 : -1) : (b == entry ? 1 : 0);
        });
}

void window_chat_main::OnMouseMove() {
    if (pending_top_moves_.empty() || !list_users_) return;
    UiLib::POINT cursor{};
    UiLib::GetCursorPos(&cursor);
    UiLib::ScreenToClient(GetHWND(), &cursor);
    const UiLib::RECT& area = list_users_->GetPos();
    if (cursor.x >= area.left && cursor.x < area.right && cursor.y >= area.top && cursor.y < area.bottom)
        return;
    std::list<frame_chat*> moves;
    moves.swap(pending_top_moves_);
    for (frame_chat* frame : moves) move_to_top(frame);
}

void window_chat_main::OnEventRecvMsg(UiLib::EventArgs& args) {
    const auto arrival = std::static_pointer_cast<const chat_arrival>(args.spParam1);
    if (!arrival || !arrival->packet) return;
    const packet_ptr& packet = arrival->packet;
    const int32_t chat_type = arrival->chat_type;
    QEL_LOG_INFO(L"OnEventRecvMsg. session: %ls, type: %ls, sender: %ls, msgid: %ls, time: %lld, is_sync: %d",
                 packet->SessionId.c_str(), session_type_name(chat_type).c_str(), packet->SenderId.c_str(),
                 packet->MsgId.c_str(), static_cast<long long>(packet->MsgTime), packet->IsSync ? 1 : 0);
    std::shared_ptr<frame_chat> frame = find_frame(chat_type, packet->SessionId);
    if (!frame) {
        QEL_LOG_INFO(L"not open window chat. session: %ls, type: %ls", packet->SessionId.c_str(),
                     session_type_name(chat_type).c_str());
        return;
    }
    QEL_LOG_INFO(L"OnEventRecvMsg GetFrameChat. session: %ls, type: %ls", packet->SessionId.c_str(),
                 session_type_name(chat_type).c_str());
    if (frame == current_frame() && packet->PacketType == packet_type_window_shake && !packet->IsSync)
        shake();
    if (packet->IsRecv && !packet->IsSync && !only_changes_earlier(packet)) {
        auto unread = std::make_shared<int32_t>(-1);
        get_event_center().SendEvent(events::EVT_CHAT_UNREAD_CHANGED, static_cast<UiLib::WPARAM>(chat_type),
                                     reinterpret_cast<UiLib::LPARAM>(packet->SessionId.c_str()), unread);
    }
    if (!packet->IsSync) move_to_top(frame.get());
    if (!is_foreground() && !packet->IsSync) flash_taskbar();
    frame->SetBadgePending();
    // Each packet is shown from one place: the store while it waits there, else the arrival.
    std::list<packet_ptr> shown{packet};
    if (arrival->waiting) {
        shown = chat_msg_manager::instance().take_unread_packets(packet->SessionId, chat_type, false);
        QEL_LOG_INFO(L"unread message count: %u, ptrMsgPacket->SessionId=%ls",
                     static_cast<unsigned>(shown.size()), packet->SessionId.c_str());
    }
    for (const auto& item : shown) frame->OnPacket(false, item);
}

void window_chat_main::shake() {
    // The window system moves windows on the UI thread: each step is a tick of a toolkit timer.
    if (!UiLib::GetWindowRect(GetHWND(), &shake_origin_)) return;
    shake_step_ = 0;
    UiLib::SetTimer(GetHWND(), timer_shake, 20);
}

void window_chat_main::shake_step() {
    static const int offsets[8][2] = {{-3, 0}, {-3, -3}, {0, -3}, {0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}};
    constexpr int rounds = 5;
    if (shake_step_ >= rounds * 8) {
        UiLib::KillTimer(GetHWND(), timer_shake);
        return;
    }
    const int* offset = offsets[shake_step_ % 8];
    UiLib::MoveWindow(GetHWND(), shake_origin_.left + offset[0], shake_origin_.top + offset[1], 0, 0);
    ++shake_step_;
}

int window_chat_main::count_transfers(frame_chat* frame) {
    int count = 0;
    SendEvent(window_events::EVT_WND_COUNT_FILE_TRANSFERS, 0, reinterpret_cast<UiLib::LPARAM>(frame), &count);
    return count;
}

bool window_chat_main::confirm_transfer_close(frame_chat* frame) {
    if (count_transfers(frame) > 0) {
        const int answer = UiLib::MessageBoxW::Show(
            GetHWND(), text_of(L"panel_expand_main", L"is_close_file_transfer").c_str(),
            text_of(L"panel_expand_main", L"is_close_file_transfer_title").c_str(),
            UiLib::MessageBoxW::MBB_OKCANCEL, UiLib::MessageBoxW::MBI_INFORMATION, 1);
        if (answer != UiLib::MessageBoxW::MBR_FIRST || !frame->IsOpen()) return false;
        SendEvent(window_events::EVT_WND_CANCEL_FILE_TRANSFERS, 0, 0, frame);
    }
    return true;
}

bool window_chat_main::close_frame(frame_chat* frame) {
    if (!frame) return false;
    if (!frame->is_input_blank()) {
        const int answer = UiLib::MessageBoxW::Show(
            GetHWND(), text_of(L"frame_chat", L"close_chat_msg_input_no_empty").c_str(),
            text_of(L"frame_chat", L"is_close_file_transfer_title").c_str(), UiLib::MessageBoxW::MBB_OKCANCEL,
            UiLib::MessageBoxW::MBI_INFORMATION, 1);
        // The frame may have been removed while the box was up.
        if (answer != UiLib::MessageBoxW::MBR_FIRST || !frame->IsOpen()) return false;
    }
    if (!confirm_transfer_close(frame)) return false;
    return remove_frame(frame);
}

bool window_chat_main::remove_frame(frame_chat* frame) {
    if (!frame) return false;
    const auto found =
        std::find_if(frames_.begin(), frames_.end(), [&](const auto& held) { return held.get() == frame; });
    if (found == frames_.end()) return false;
    UiLib::CControlUI* root = frame->GetRoot();
    if (!root) return false;
    // The frame lives until its entry and page are gone, and while a modal loop runs (its own box
    // or dialog may be up) until the loops returned.
    std::shared_ptr<frame_chat> keep = *found;
    frame->MarkRemoved();
    frames_.erase(found);
    pending_top_moves_.remove(frame);
    chat_window::instance().forget(frame->GetChatType(), frame->GetSessionId());
    listitem_user_merger* entry = entry_of(frame);
    UiLib::CControlUI* page = entry ? entry->page() : nullptr;
    if (entry) {
        const bool was_selected = entry->IsSelected();
        list_users_->Remove(entry);
        if (was_selected && list_users_->GetCount() > 0) list_users_->SelectItem(0);
    }
    RemoveVirtualWindow(frame);
    if (page && tab_chat_window_) tab_chat_window_->Remove(page);
    UiLib::ReleaseAfterModalLoops(std::move(keep));
    update_layout();
    if (frames_.empty()) close_when_empty();
    return true;
}

void window_chat_main::close_when_empty() {
    // A dialog still up may have this window as its parent: the window goes once the loops
    // returned, unless a conversation was opened meanwhile.
    UiLib::AfterModalLoops([] {
        window_chat_main* window = existing();
        if (window && window->GetHWND() && window->frames_.empty()) window->Close(8);
    });
}

void window_chat_main::build_close_queue(frame_chat* current) {
    close_queue_.clear();
    auto needs_question = [this](frame_chat* frame) {
        return !frame->is_input_blank() || count_transfers(frame) > 0;
    };
    if (!list_users_) return;
    int current_index = -1;
    for (int i = 0; i < list_users_->GetCount(); ++i) {
        auto* entry = dynamic_cast<listitem_user_merger*>(list_users_->GetItemAt(i));
        if (entry && entry->frame().get() == current) current_index = i;
    }
    auto queue_at = [&](int i) {
        auto* entry = dynamic_cast<listitem_user_merger*>(list_users_->GetItemAt(i));
        if (entry && needs_question(entry->frame().get())) close_queue_.push_back(entry->frame());
    };
    if (current_index >= 0) queue_at(current_index);
    for (int i = current_index + 1; i < list_users_->GetCount(); ++i) queue_at(i);
    for (int i = 0; i < current_index; ++i) queue_at(i);
}

bool window_chat_main::work_close_queue() {
    build_close_queue(current_frame().get());
    while (!close_queue_.empty()) {
        std::shared_ptr<frame_chat> frame = close_queue_.front();
        close_queue_.pop_front();
        select_frame(frame.get());
        if (!close_frame(frame.get())) {
            close_queue_.clear();
            return false;
        }
    }
    return true;
}

void window_chat_main::close_all() {
    if (!work_close_queue() || !GetHWND()) return;
    if (UiLib::ModalLoop::Running()) {
        // A conversation's box or dialog may be up: each frame is removed now, so its code sees
        // that when the loop returns, and the window goes after the loops.
        for (const auto& frame : std::list<std::shared_ptr<frame_chat>>(frames_)) remove_frame(frame.get());
        return;
    }
    Close(1);
}

void window_chat_main::OnCloseCommand() {
    if (!list_users_ || list_users_->GetCount() <= 1) {
        close_frame(current_frame().get());
        return;
    }
    const int answer = UiLib::MessageCheckBox::Show(
        GetHWND(), text_of(L"frame_chat", L"close_chat_msg_content").c_str(),
        text_of(L"frame_chat", L"close_chat_msg_caption").c_str(),
        text_of(L"frame_chat", L"close_chat_msg_checkbox").c_str(),
        text_of(L"frame_chat", L"close_chat_msg_total").c_str(),
        text_of(L"frame_chat", L"close_chat_msg_current").c_str(), UiLib::MessageBoxW::MBI_WARNING);
    if (answer == UiLib::MessageCheckBox::MCR_FIRST) {
        close_all();
    } else if (answer == UiLib::MessageCheckBox::MCR_SECOND) {
        close_frame(current_frame().get());
    }
}

void window_chat_main::OnClick(UiLib::TNotifyUI& msg) {
    for (UiLib::CControlUI* control = msg.pSender; control; control = control->GetParent()) {
        if (auto* entry = dynamic_cast<listitem_user_merger*>(control);
            entry && msg.pSender->GetName() == L"btnCloseMsg") {
            std::weak_ptr<frame_chat> frame = entry->frame();
            post_to_window([frame](window_chat_main& window) {
                if (auto held = frame.lock()) window.close_frame(held.get());
            });
            return;
        }
    }
    const std::wstring name = msg.pSender->GetName().GetData();
    if (name == L"btnSysClose") {
        // Closes the window too once its questions are answered, as the system Close does.
        post_to_window([](window_chat_main& window) { window.close_all(); });
    } else if (name == L"btnSysMin") {
        window_platform::minimize(*this);
    } else if (name == L"btnSysMax") {
        window_platform::maximize(*this);
    } else if (name == L"btnSysRestore") {
        window_platform::restore(*this);
    } else {
        WindowImplBase::OnClick(msg);
    }
}

UiLib::LRESULT window_chat_main::OnSysCommand(UiLib::UINT, UiLib::WPARAM wParam, UiLib::LPARAM,
                                              bool& bHandled) {
    if (wParam != UiLib::SC_CLOSE) return 0;
    bHandled = true;
    post_to_window([](window_chat_main& window) { window.OnCloseCommand(); });
    return 0;
}

void window_chat_main::post_to_window(std::function<void(window_chat_main&)> work) {
    UiLib::Dispatcher::Post([hwnd = GetHWND(), work = std::move(work)] {
        window_chat_main* window = existing();
        if (window && window->GetHWND() == hwnd && UiLib::IsWindow(hwnd)) work(*window);
    });
}

UiLib::LRESULT window_chat_main::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    // The window's own handling comes first: the base may destroy the window (and this object).
    bool handled = false;
    if (uMsg == UiLib::WM_SYSCOMMAND) {
        const UiLib::LRESULT result = OnSysCommand(uMsg, wParam, lParam, handled);
        if (handled) return result;
    }
    const UiLib::HWND hwnd = GetHWND();
    if (uMsg == UiLib::WM_DESTROY)
        SendEvent(window_events::EVT_WND_CANCEL_FILE_TRANSFERS, 0, 0, static_cast<void*>(nullptr));
    if (uMsg == UiLib::WM_MOUSEMOVE || uMsg == UiLib::WM_MOUSELEAVE) OnMouseMove();
    if (uMsg == window_platform::WM_ACTIVATE && hwnd) {
        if (wParam != window_platform::WA_INACTIVE) {
            UiLib::SetTimer(hwnd, timer_clear_badge, 3000);
            UiLib::SetTimer(hwnd, timer_clear_badge_once, 1000);
        } else {
            UiLib::KillTimer(hwnd, timer_clear_badge);
            UiLib::KillTimer(hwnd, timer_clear_badge_once);
            auto sum = std::make_shared<int32_t>(0);
            get_event_center().SendEvent(events::EVT_MERGER_SUM_UNREAD, 0, 0, sum);
            if (*sum > 0) flash_taskbar();
        }
    } else if (uMsg == UiLib::WM_TIMER && hwnd) {
        if (wParam == timer_clear_badge || wParam == timer_clear_badge_once) {
            if (is_foreground()) {
                if (auto frame = current_frame()) frame->DoClearBadge(false);
                if (wParam == timer_clear_badge_once) UiLib::KillTimer(hwnd, timer_clear_badge_once);
            }
        } else if (wParam == timer_shake) {
            shake_step();
        } else if (wParam == timer_drag_select) {
            UiLib::KillTimer(hwnd, timer_drag_select);
            select_entry_at(drag_x_, drag_y_);
            drag_x_ = drag_y_ = 0;
        }
    } else if (uMsg == UiLib::WM_KEYDOWN && wParam == UiLib::VK_ESCAPE && hwnd) {
        post_to_window([](window_chat_main& window) { window.close_frame(window.current_frame().get()); });
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

UiLib::LRESULT window_chat_main::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                                bool& bHandled) {
    if (uMsg == UiLib::WM_KEYDOWN && wParam == window_platform::VK_F4 && window_platform::alt_held()) {
        bHandled = true;
        post_to_window([](window_chat_main& window) { window.close_frame(window.current_frame().get()); });
        return 0;
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

void window_chat_main::select_entry_at(int x, int y) {
    if (!list_users_ || (x == 0 && y == 0)) return;
    UiLib::POINT point{x, y};
    UiLib::ScreenToClient(GetHWND(), &point);
    for (int i = 0; i < list_users_->GetCount(); ++i) {
        const UiLib::RECT& rc = list_users_->GetItemAt(i)->GetPos();
        if (point.x >= rc.left && point.x < rc.right && point.y >= rc.top && point.y < rc.bottom) {
            list_users_->SelectItem(i);
            return;
        }
    }
}

void window_chat_main::drop_files(const std::list<std::wstring>& paths) {
    std::shared_ptr<frame_chat> frame = current_frame();
    if (!frame) return;
    // Pictures go into the input box; every other path is sent as a file, in drop order.
    std::list<std::wstring> files;
    for (const auto& path : paths) {
        if (is_picture_file(path)) {
            if (frame->GetInputEdit()) frame->GetInputEdit()->InsertImage(path, 0);
        } else {
            files.push_back(path);
        }
    }
    if (!files.empty()) frame->SendFiles(files);
}

void window_chat_main::OnCapture(UiLib::EventArgs& args) {
    if (args.id == static_cast<UiLib::UINT>(kx::events::EVT_CAPTURE_SCREEN_BEGIN)) {
        capture_started_active_ = is_foreground();
        const auto* global_data = services().global_data;
        const bool hide =
            global_data && global_data->cfg_mgr && global_data->cfg_mgr->capture_hide_chat_window != 0;
        if (capture_started_active_ && hide && args.wParam != 0) window_platform::minimize(*this);
        return;
    }
    if (!capture_started_active_ || !GetHWND()) return;
    if (window_platform::is_minimized(*this)) window_platform::restore(*this);
    window_platform::bring_to_front(*this);
    if (args.wParam == 0) return;
    if (auto frame = current_frame(); frame && frame->GetInputEdit()) {
        frame->FocusInput();
        frame->GetInputEdit()->Paste();
    }
}

}  // namespace qel::talkpane
