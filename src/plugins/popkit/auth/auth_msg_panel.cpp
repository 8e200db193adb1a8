/*
 * Shows the request notices of one type code as a list, newest first, and keeps it in step with
 * the notice center. add_auth_item() only sends a request; rows come in through the event
 * handlers, which drop replaced rows and pass the notices to add_item(). Reaching the end of the
 * list asks for more, and ShowCurrSel() empties the list and starts over with another type.
 * panel_auth_msg_impl owns one panel at a time and attaches it to a host window.
 */
#include "popkit/auth/auth_msg_panel.h"

#include <algorithm>
#include <uilib/paint_manager.h>
#include <uilib/window.h>
#include <uilib/window_impl_base.h>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"
#include "interface/notice_interface.h"
#include "popkit/auth/auth_rows.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;

glb::inotice_center_mgr* notice_center() {
    kx::statebank_wrapper* data = services().global_data;
    // Null when the global data or the center is absent; callers have to check.
    return data && data->notice_center ? data->notice_center.get() : nullptr;
}

}  // namespace

void ver_auth_layout::SetScrollPos(UiLib::SIZE pos) {
    CVerticalLayoutUI::SetScrollPos(pos);
    // Compared after the base class has applied the move. With a range of 600, position 600 posts
    // and 599 does not; a list too short to scroll has 0 for both and posts as well. Posting
    // instead of calling lets the scroll finish before more notices are requested.
    if (window_ && GetScrollPos().cy == GetScrollRange().cy)
        UiLib::PostMessage(window_, WM_AUTH_LIST_SCROLL_END, 0, 0);
}

dlg_auth_msg_panel::dlg_auth_msg_panel() = default;

dlg_auth_msg_panel::~dlg_auth_msg_panel() {
    // The callbacks hold a pointer to this panel, so they go before the list and rows they work
    // on.
    subscriptions_.clear();
}

UiLib::CControlUI* dlg_auth_msg_panel::CreateControl(UiLib::LPCTSTR name) {
    return name && std::wstring(name) == L"layout_auth_list" ? new ver_auth_layout : nullptr;
}

void dlg_auth_msg_panel::DoInitVirtualWnd() {
    list_ = dynamic_cast<ver_auth_layout*>(GetRoot() ? GetRoot()->FindControl(L"layout_auth_list") : nullptr);
    // Without a window handle SetScrollPos() posts nothing, and scrolling to the end would load no
    // more.
    if (list_ && GetWindowBase()) list_->set_window(GetWindowBase()->GetHWND());
    const auto on = [this](UiLib::UINT id, void (dlg_auth_msg_panel::*handler)(UiLib::EventArgs&)) {
        subscriptions_.push_back(std::make_unique<module_subscription>(
            id, [this, handler](UiLib::EventArgs& args) { (this->*handler)(args); }));
    };
    on(ev::EVT_EVENT_NOTICE_MSG, &dlg_auth_msg_panel::OnRecvAuthMsg);
    on(ev::EVT_EVENT_NOTICE_MSGS, &dlg_auth_msg_panel::OnRecvAuthMsgs);
    on(ev::EVT_EVENT_NOTICE_DELETED, &dlg_auth_msg_panel::OnDelAuthMsg);
    // Must follow the subscriptions, because the notices asked for arrive through them.
    add_auth_item();
}

UiLib::LRESULT dlg_auth_msg_panel::MessageHandler(UiLib::UINT message, UiLib::WPARAM, UiLib::LPARAM, bool&) {
    if (message == WM_AUTH_LIST_SCROLL_END) add_auth_item();
    return 0;
}

std::vector<std::shared_ptr<auth_info_base>> dlg_auth_msg_panel::records() const {
    std::vector<std::shared_ptr<auth_info_base>> shown;
    // Controls that are not auth items are passed over, and a null list_ gives an empty result.
    for (int i = 0; list_ && i < list_->GetCount(); ++i)
        if (auto* item = dynamic_cast<UIAuthItem*>(list_->GetItemAt(i))) shown.push_back(item->record());
    return shown;
}

void dlg_auth_msg_panel::add_auth_item() {
    // -1 is sent when the list holds no auth item, as after a change of type.
    int64_t time = -1;
    // Searches from the bottom: add_item() keeps send times descending, so the last auth item is
    // the oldest. Rows at 900, 700 and 400 make the request go out with 400.
    for (int i = list_ ? list_->GetCount() - 1 : -1; i >= 0; --i) {
        if (auto* item = dynamic_cast<UIAuthItem*>(list_->GetItemAt(i))) {
            time = item->record()->sendTime;
            break;
        }
    }
    glb::inotice_center_mgr* notices = notice_center();
    if (!notices || !notices->GetEventNotices(type_code_.c_str(), time))
        QEL_LOG_ERROR(L"buddy_auth::add_auth_item() GetEventNotices failed!");
}

void dlg_auth_msg_panel::add_item(data::IEventNoticeInfo* notice) {
    if (!notice) {
        QEL_LOG_ERROR(
            L"dlg_auth_msg_panel::add_item(qel::data::IEventNoticeInfo* eventInfo) eventInfo is null!");
        return;
    }
    const std::wstring msg_id = kx::istr_text(notice->msgId);
    // A type the panel has no record for is skipped: parsing it would run on nothing.
    std::shared_ptr<auth_info_base> record = make_auth_record(kx::istr_text(notice->bizTypeCode));
    if (!record) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::add_item unknown bizTypeCode, msgId=%ls!", msg_id.c_str());
        return;
    }
    if (!record->parse(notice)) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::add_item authInfo->parse msgId=%ls!", msg_id.c_str());
        return;
    }
    if (!list_) return;
    // place becomes the index of the first row that is strictly older, so a notice goes below rows
    // of equal time. Among 900, 700 and 400 a new 700 gets index 2, while a 300 leaves -1 and is
    // appended. The loop runs on after finding the place, since a duplicate id may still follow
    // further down.
    int place = -1;
    for (int i = 0; i < list_->GetCount(); ++i) {
        auto* item = dynamic_cast<UIAuthItem*>(list_->GetItemAt(i));
        if (!item) continue;
        if (item->record()->msgId == record->msgId) {
            QEL_LOG_ERROR(L"dlg_auth_msg_panel::add_item msgId same, msgId=%ls!", msg_id.c_str());
            return;
        }
        if (place < 0 && notice->sendTime > item->record()->sendTime) place = i;
    }
    std::unique_ptr<auth_item_base> row = make_auth_row(*this, record);
    if (!row) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::add_item no row for msgId=%ls!", msg_id.c_str());
        return;
    }
    // list_ holds the controls and rows_ owns the row object behind them, so the two must be
    // filled and emptied together. If build() fails, the row object is destroyed on return.
    if (row->build(*list_, place < 0 ? list_->GetCount() : place)) rows_.push_back(std::move(row));
}

void dlg_auth_msg_panel::remove_item(UIAuthItem* item) {
    if (!item) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::remove_item(UIAuthItem* item) item is null!");
        return;
    }
    auto* im = ask_module<kx::interface_base>(kx::module_ids::svcbridge, kx::interface_names::IImIm);
    if (!im) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::remove_item query_interface_ex by IImIm failed.");
        return;
    }
    if (glb::inotice_center_mgr* notices = notice_center())
        notices->DelEvent(type_code_.c_str(), item->record()->msgId.c_str());
    // Read before Remove(), which may destroy the item. Afterwards the pointer is only compared to
    // find the owner entry, not followed through the item.
    auth_item_base* row = item->row();
    list_->Remove(item);
    rows_.erase(
        std::remove_if(rows_.begin(), rows_.end(), [row](const auto& kept) { return kept.get() == row; }),
        rows_.end());
    im->release();
}

// Uses the full removal above, so the event is deleted from the notice center too. It stops at the
// first match: the index is no longer valid after a removal, and add_item() admits an id only
// once. An id that is not shown changes nothing.
void dlg_auth_msg_panel::remove_item(const std::wstring& msg_id) {
    for (int i = 0; list_ && i < list_->GetCount(); ++i) {
        auto* item = dynamic_cast<UIAuthItem*>(list_->GetItemAt(i));
        if (item && item->record()->msgId == msg_id) {
            remove_item(item);
            return;
        }
    }
}

void dlg_auth_msg_panel::OnRecvAuthMsg(UiLib::EventArgs& args) {
    auto* notice = reinterpret_cast<data::IEventNoticeInfo*>(args.wParam);
    if (!notice) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::OnRecvAuthMsg pEventInfo is null!");
        return;
    }
    if (kx::istr_text(notice->bizTypeCode) != type_code_) return;
    auto* replaced = reinterpret_cast<kx::ivec_str*>(args.lParam);
    if (!replaced) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::OnRecvAuthMsg pVecStr is null!");
        return;
    }
    // Replaced rows go first. add_item() refuses an id already listed, so an updated notice that
    // keeps its id would otherwise be turned away.
    for (replaced->move_first(); !replaced->is_end(); replaced->move_next())
        remove_item(std::wstring(replaced->get()));
    add_item(notice);
}

void dlg_auth_msg_panel::OnRecvAuthMsgs(UiLib::EventArgs& args) {
    auto* batch = reinterpret_cast<kx::ivec_dll*>(args.wParam);
    auto* replaced = reinterpret_cast<kx::ivec_str*>(args.lParam);
    if (!batch) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::OnRecvAuthMsgs pVecDll is null!");
        return;
    }
    if (!replaced) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::OnRecvAuthMsgs pVecStr is null!");
        return;
    }
    if (batch->size() == 0) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::OnRecvAuthMsgs pVecDll size is 0!");
        return;
    }
    // Positions the batch on its first entry for the type check; the loop below rewinds it, so
    // that entry is added too.
    batch->move_first();
    auto* first = dynamic_cast<data::IEventNoticeInfo*>(batch->get());
    if (!first) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::OnRecvAuthMsgs pEv is null 1!");
        return;
    }
    // A batch is judged by its first notice.
    if (kx::istr_text(first->bizTypeCode) != type_code_) return;
    for (replaced->move_first(); !replaced->is_end(); replaced->move_next())
        remove_item(std::wstring(replaced->get()));
    std::vector<data::IEventNoticeInfo*> notices;
    for (batch->move_first(); !batch->is_end(); batch->move_next()) {
        if (auto* notice = dynamic_cast<data::IEventNoticeInfo*>(batch->get())) {
            // An entry of another kind is logged and skipped without giving up the rest.
            notices.push_back(notice);
        } else {
            QEL_LOG_ERROR(L"dlg_auth_msg_panel::OnRecvAuthMsgs pEv is null 2!");
        }
    }
    // Newest first, with equal times left in batch order: 500a, 800, 500b becomes 800, 500a, 500b.
    // add_item() places equal times below existing ones, so this order survives in the list.
    std::stable_sort(
        notices.begin(), notices.end(),
        [](data::IEventNoticeInfo* a, data::IEventNoticeInfo* b) { return a->sendTime > b->sendTime; });
    for (data::IEventNoticeInfo* notice : notices) add_item(notice);
}

void dlg_auth_msg_panel::OnDelAuthMsg(UiLib::EventArgs& args) {
    auto* msg_id = reinterpret_cast<kx::istr*>(args.wParam);
    if (!msg_id || !msg_id->c_str()) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::OnDelAuthMsg sMsgId is null!");
        return;
    }
    // The type code only has to be present; the row is found by its id alone.
    if (!args.lParam) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::OnDelAuthMsg sTypeCode is null!");
        return;
    }
    remove_item(std::wstring(msg_id->c_str()));
}

void dlg_auth_msg_panel::remove_all() {
    if (list_) {
        // Runs backwards because each removal shifts the controls after it. Unlike remove_item(),
        // this leaves the notices in the notice center.
        for (int i = list_->GetCount() - 1; i >= 0; --i)
            if (auto* item = dynamic_cast<UIAuthItem*>(list_->GetItemAt(i))) list_->Remove(item);
    }
    rows_.clear();
}

void dlg_auth_msg_panel::ShowCurrSel(const wchar_t* type_code) {
    if (!type_code || !*type_code) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::ShowCurrSel(LPCTSTR typeCode) typeCode is null or empty!");
        return;
    }
    // Selecting the current type again keeps the rows already loaded.
    if (type_code_ == type_code) {
        QEL_LOG_ERROR(L"dlg_auth_msg_panel::ShowCurrSel(LPCTSTR typeCode) m_sTypeCode=%ls typeCode=%ls!",
                      type_code_.c_str(), type_code);
        return;
    }
    // Set before the new request, which sends it. The event handlers filter by it as well, so late
    // notices of the former type are ignored.
    type_code_ = type_code;
    remove_all();
    add_auth_item();
}

UiLib::CControlUI* panel_auth_msg_impl::create_panel(const wchar_t* container,
                                                     UiLib::VirtualWindowBase* host) {
    if (!container || !host) return nullptr;
    // The newer panel replaces the kept one (a container holds one page of its name).
    if (panel_ && host_) host_->RemoveVirtualWindow(panel_.get());
    panel_ = std::make_unique<dlg_auth_msg_panel>();
    // host_ is a plain pointer, used again by the next create_panel() and by the destructor, so
    // the host has to outlive the attached panel.
    host_ = host;
    panel_->SetPaintMagager(host->GetPaintManager());
    UiLib::CControlUI* root = host->AddVirtualWindow(container, panel_.get());
    // A failed attach leaves no panel behind, and show_curr_sel() then does nothing.
    if (!root) {
        panel_.reset();
        host_ = nullptr;
    }
    return root;
}

panel_auth_msg_impl::~panel_auth_msg_impl() {
    // The host was given a raw pointer to the panel, so it is detached before panel_ destroys it.
    if (panel_ && host_) host_->RemoveVirtualWindow(panel_.get());
}

void panel_auth_msg_impl::show_curr_sel(const wchar_t* type_code) {
    if (panel_) panel_->ShowCurrSel(type_code);
}

auth_msg_impl& auth_msg_impl::instance() {
    static auth_msg_impl object;
    return object;
}

}  // namespace qel::popkit
