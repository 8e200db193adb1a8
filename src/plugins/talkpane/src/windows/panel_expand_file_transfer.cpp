/*
 * Keeps the list of file transfers belonging to one chat frame. Each entry pairs an item, which
 * carries out the transfer, with a row, which holds the controls. Window events are registered
 * here and handed on to the items, rows send their clicks to their item, and items reach the frame
 * through the panel's small forwarding methods. Items can remove themselves while they run, so
 * code that calls them first takes a shared pointer. Changes to the list are followed by
 * UpdateTitle, which also asks for the tab to be removed once the list is empty.
 */
#include "talkpane/panel_expand_file_transfer.h"

#include <QFont>
#include <QFontMetrics>
#include <uilib/container.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/file_dialog.h>
#include <uilib/paint_manager.h>
#include <uilib/slider.h>
#include <uilib/tab_layout.h>
#include <uilib/window_impl_base.h>

#include "interface/log_interface.h"
#include "talkpane/chat_controls.h"
#include "talkpane/file_helpers.h"
#include "talkpane/file_name_elision.h"
#include "talkpane/file_send_checks.h"
#include "talkpane/frame_chat.h"
#include "talkpane/local_events.h"
#include "talkpane/page_slots.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/util.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

namespace {

// Gives null for a null root, an unknown name or a control of another class, so callers need just
// one check.
template <class T>
T* find_in(UiLib::CControlUI* root, const wchar_t* name) {
    return root ? dynamic_cast<T*>(root->FindControl(name)) : nullptr;
}

}  // namespace

// The row of one item: its controls, filled as the item asks; clicks go to the item.
class listitem_file_transfer_row : public UiLib::IVirtualWindow, public transfer_item_view {
public:
    UiLib::CDuiString GetSkinFile() override { return L"talkpane/listitem_file_transfer.xml"; }
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map{CNotifyPump::GetMessageMap(),
                                    {On(L"click", nullptr, &listitem_file_transfer_row::OnClick)}};
        return &map;
    }
    void DoInitVirtualWnd() override {
        UiLib::CControlUI* root = GetRoot();
        icon_ = find_in<UiLib::CLabelUI>(root, L"labIcon");
        name_ = find_in<UiLib::CLabelUI>(root, L"labFileName");
        size_ = find_in<UiLib::CLabelUI>(root, L"labFileSize");
        tip_ = find_in<UiLib::CLabelUI>(root, L"labTip");
        progress_ = find_in<UiLib::CProgressUI>(root, L"progressFile");
        pages_ = find_in<UiLib::CTabLayoutUI>(root, L"tabCommand");
        accept_ = find_in<UiLib::CControlUI>(root, L"btnReciv");
        // The range is set to 0 to 100 so that show_progress can pass a percentage straight
        // through.
        if (progress_) {
            progress_->SetMinValue(0);
            progress_->SetMaxValue(100);
            progress_->SetValue(0);
        }
    }

    void show_name(const std::wstring& name) override {
        if (!name_) return;
        // The name is shortened by ElideFileName, so the label's own end ellipsis is switched off
        // to keep it from cutting the text a second time. The tooltip carries the whole name.
        name_->SetTextStyle(name_->GetTextStyle() & ~UiLib::DT_END_ELLIPSIS);
        name_->SetText(ElideFileName(name).c_str());
        name_->SetToolTip(name.c_str());
    }
    void show_size(const std::wstring& text) override {
        if (size_) size_->SetText(text.c_str());
    }
    void show_tip(const std::wstring& text) override {
        if (!tip_) return;
        tip_->SetText(text.c_str());
        tip_->SetVisible(true);
    }
    void hide_tip() override {
        if (tip_) tip_->SetVisible(false);
    }
    void show_icon(const std::wstring& extension, bool is_folder) override {
        if (!icon_) return;
        std::wstring image =
            is_folder ? L"public/file_icon/folder.png" : L"public/file_icon/" + extension + L".png";
        // The extension forms the file name, so "pdf" asks for public/file_icon/pdf.png. If that
        // image cannot be added, the general icon takes its place.
        if (!UiLib::CPaintManagerUI::AddImage(image.c_str())) image = L"public/file_icon/other.png";
        icon_->SetBkImage(image.c_str());
    }
    void show_progress(int32_t percent) override {
        if (progress_) progress_->SetValue(percent);
    }
    void select_page(int32_t state) override {
        // The state is used directly as the page index, so the order of the pages in the layout's
        // tabCommand has to match the state values.
        if (pages_) pages_->SelectItem(state);
    }
    void hide_command(const wchar_t* name) override {
        if (auto* button = find_in<UiLib::CControlUI>(GetRoot(), name)) button->SetVisible(false);
    }
    void set_accept_text(const std::wstring& text) override {
        if (accept_) accept_->SetText(text.c_str());
    }

    // Weak, so that a row does not prolong its item's life. Once the item is gone, a click finds
    // nothing to lock and is dropped.
    std::weak_ptr<listitem_file_transfer> item;

private:
    // The room for the name is its line less the size label.
    std::wstring ElideFileName(const std::wstring& name) const {
        if (!size_ || !size_->GetParent()) return name;
        const int line = size_->GetParent()->GetPos().right - size_->GetParent()->GetPos().left;
        // A width of 0 leaves nothing to measure against, as before the first layout, so the name
        // is returned whole.
        if (line == 0) return name;
        // With a line of 200 and a size label of 60, the name gets 140.
        const int available = line - (size_->GetPos().right - size_->GetPos().left);
        // The measuring font is built from the label's own font, since widths taken in another
        // font would cut the name too early or too late.
        const UiLib::TFontInfo info =
            GetPaintManager() ? GetPaintManager()->GetFontInfo(name_->GetFont()) : UiLib::TFontInfo();
        QFont font(QString::fromStdWString(info.sFontName.GetData()));
        font.setPixelSize(info.iSize);
        font.setBold(info.bBold);
        const QFontMetrics metrics(font);
        return elide_file_name(name, available, [&metrics](const std::wstring& text) {
            return metrics.horizontalAdvance(QString::fromStdWString(text));
        });
    }
    void OnClick(UiLib::TNotifyUI& msg) {
        // The locked pointer keeps the item alive through the call, even if the click makes the
        // panel drop it from the list.
        auto held = item.lock();
        if (held && msg.pSender) held->OnClick(msg.pSender->GetName().GetData());
    }

    UiLib::CLabelUI* icon_ = nullptr;
    UiLib::CLabelUI* name_ = nullptr;
    UiLib::CLabelUI* size_ = nullptr;
    UiLib::CLabelUI* tip_ = nullptr;
    UiLib::CProgressUI* progress_ = nullptr;
    UiLib::CTabLayoutUI* pages_ = nullptr;
    UiLib::CControlUI* accept_ = nullptr;
};

panel_expand_file_transfer::panel_expand_file_transfer(UiLib::CPaintManagerUI* manager,
                                                       UiLib::WindowImplBase* window, frame_chat& frame,
                                                       panel_expand_main& area)
    : UiLib::VirtualWindowBase(manager, window), frame_(frame), area_(area) {
    SetPaintMagager(manager);
}

panel_expand_file_transfer::~panel_expand_file_transfer() {
    // Does nothing if the panel has already left the window.
    LeaveWindow();
}

// Cuts the panel off from its window: first the event handlers, so that no new event arrives, then
// the entries. The flag makes a second call return at once, which matters because the destructor
// calls this too.
void panel_expand_file_transfer::LeaveWindow() {
    if (left_window_) return;
    left_window_ = true;
    // The handlers stay allocated: one of them may be running (the window skips removed ones).
    if (auto* window = frame_.GetChatWindow()) {
        for (auto& [id, handler] : window_handlers_) window->RemoveEvent(id, handler.get());
    }
    // A row outlives its controls while the panel lives: an item still running a handler may
    // show something on it before it lets go.
    for (auto& held : items_) {
        // Drops only the list's hold on the item. A caller such as for_each_item may still own it,
        // and the item refers to its row, so the row is moved to left_rows_ and not destroyed.
        held.item.reset();
        detach_page(*this, held.row.get());
        left_rows_.push_back(std::move(held.row));
    }
    items_.clear();
}

UiLib::CDuiString panel_expand_file_transfer::GetSkinFile() {
    return L"talkpane/panel_expand_file_transfer.xml";
}

const UiLib::CNotifyPump::MessageMap* panel_expand_file_transfer::GetMessageMap() const {
    static const MessageMap map{CNotifyPump::GetMessageMap(),
                                {On(L"click", nullptr, &panel_expand_file_transfer::OnClick)}};
    return &map;
}

void panel_expand_file_transfer::DoInitVirtualWnd() {
    list_ = find_in<UiLib::CContainerUI>(GetRoot(), L"layout_list_file");
    recv_bar_ = find_in<UiLib::CControlUI>(GetRoot(), L"layout_recv_command");
    if (recv_bar_) recv_bar_->SetVisible(false);
    register_window_events();
}

void panel_expand_file_transfer::register_window_events() {
    window_chat_main* window = frame_.GetChatWindow();
    // Without a window nothing is registered, and LeaveWindow then has no handlers to remove.
    if (!window) return;
    auto add = [this, window](uint32_t id, std::function<void(UiLib::EventArgs&)> act) {
        // The window gets the handler's raw address. Holding each handler in its own allocation
        // keeps that address fixed while window_handlers_ grows.
        auto handler = std::make_unique<UiLib::EventHandler>(std::move(act));
        window->RegisterEvent(id, handler.get());
        window_handlers_.emplace_back(id, std::move(handler));
    };
    // The frame hands the received packet as a plain pointer: the item keeps a copy of what
    // it needs.
    auto online = [](UiLib::EventArgs& args) -> std::shared_ptr<packet_online_file> {
        // A shared packet is passed on as it is; a plain pointer is copied, because the items may
        // keep the packet longer than the event lasts. With neither, the items receive null.
        if (args.spParam1) return std::static_pointer_cast<packet_online_file>(args.spParam1);
        const auto* raw = static_cast<const packet_online_file*>(args.lpParam);
        if (!raw) return nullptr;
        auto copy = std::make_shared<packet_online_file>();
        copy->copy_online_from(raw);
        return copy;
    };
    add(window_events::EVT_WND_ONLINE_FILE_ACCEPTED, [this, online](UiLib::EventArgs& args) {
        auto packet = online(args);
        for_each_item([&](listitem_file_transfer& item) { item.OnPeerAccepted(packet); });
    });
    add(window_events::EVT_WND_ONLINE_FILE_SEND_CANCELLED, [this, online](UiLib::EventArgs& args) {
        auto packet = online(args);
        for_each_item([&](listitem_file_transfer& item) { item.OnPeerCancelSend(packet); });
    });
    add(window_events::EVT_WND_ONLINE_FILE_RECV_CANCELLED, [this, online](UiLib::EventArgs& args) {
        auto packet = online(args);
        for_each_item([&](listitem_file_transfer& item) { item.OnPeerCancelRecv(packet); });
    });
    add(window_events::EVT_WND_CANCEL_FILE_TRANSFERS, [this](UiLib::EventArgs& args) {
        // This event carries the frame in lpParam, while the three below carry it in lParam.
        const void* frame = args.lpParam;
        for_each_item([&](listitem_file_transfer& item) { item.OnCancelTransfers(frame); });
    });
    // The event brings the kind to count in wParam, the frame in lParam and the counter in
    // lpParam. The items are all given the same counter, so the sender reads a single total from
    // it.
    add(window_events::EVT_WND_COUNT_FILE_TRANSFERS, [this](UiLib::EventArgs& args) {
        const auto* frame = reinterpret_cast<const void*>(args.lParam);
        auto* counter = static_cast<int32_t*>(args.lpParam);
        for_each_item([&](listitem_file_transfer& item) {
            item.OnCountTransfers(static_cast<int32_t>(args.wParam), frame, counter);
        });
    });
    add(window_events::EVT_WND_RECEIVE_ALL_FILES, [this](UiLib::EventArgs& args) {
        const auto* frame = reinterpret_cast<const void*>(args.lParam);
        for_each_item([&](listitem_file_transfer& item) { item.OnReceiveAll(frame); });
    });
    add(window_events::EVT_WND_SAVE_ALL_FILES, [this](UiLib::EventArgs& args) {
        const auto* frame = reinterpret_cast<const void*>(args.lParam);
        const auto* folder = static_cast<const std::wstring*>(args.lpParam);
        // Without a folder there is nowhere to save to, so the items are not asked.
        if (!folder) return;
        for_each_item([&](listitem_file_transfer& item) { item.OnSaveAllTo(frame, *folder); });
    });
}

// The shared pointers in the copy keep every item alive until the loop ends. An item that an
// earlier one removed from the list is therefore still called, and must cope with that.
void panel_expand_file_transfer::for_each_item(const std::function<void(listitem_file_transfer&)>& act) {
    // An item may leave the list while it acts: act on a copy of the list.
    std::vector<std::shared_ptr<listitem_file_transfer>> held;
    for (auto& each : items_) held.push_back(each.item);
    for (auto& item : held) act(*item);
}

// Builds a row, attaches it and only then creates its item. A missing list or a failed attach
// returns null with nothing listed. The returned pointer goes into items_ and may be invalid after
// the next change there, so callers copy the shared item out of it straight away.
panel_expand_file_transfer::entry* panel_expand_file_transfer::add_entry() {
    if (!list_) return nullptr;
    entry made;
    made.row = std::make_unique<listitem_file_transfer_row>();
    made.row->SetPaintMagager(IVirtualWindow::GetPaintManager());
    // The counter only goes up, so a name is not used twice: if the row ending in _item_2 was the
    // last one made and is removed, the next still ends in _item_3.
    const std::wstring name =
        GetVirtualName().GetData() + std::wstring(L"_item_") + std::to_wstring(++rows_made_);
    if (!attach_page(*this, list_, 0, name, made.row.get())) return nullptr;
    made.item = std::make_shared<listitem_file_transfer>(*this, *made.row);
    // The link is set before OnInit, so the row can already reach its item while that runs.
    made.row->item = made.item;
    made.item->OnInit();
    items_.push_back(std::move(made));
    return &items_.back();
}

bool panel_expand_file_transfer::AddSendItem(const std::wstring& path) {
    for (const auto& each : items_) {
        // Paths are compared as exact text. A repeat shows a tip naming the file, if there is a
        // tip control, and adds no row.
        if (each.item->file_path() == path) {
            if (CChatMessageTipUI* tip = frame_.GetStatusTip())
                tip->ShowFormatted(UiLib::CLanguageUI::GetString(L"file_transfer", L"file_repeat").GetData(),
                                   get_file_name(path));
            return false;
        }
    }
    entry* made = add_entry();
    if (!made) return false;
    // SendFile may make the item leave the list, which would destroy the entry that made points
    // to; this copy keeps the item itself alive.
    const auto item = made->item;
    const bool sent = item->SendFile(path);
    UpdateTitle();
    return sent;
}

// Lists a received file, or reuses the row that already has the same message id. For a listed
// item, true means only that the row exists, whether or not a receive was started.
bool panel_expand_file_transfer::AddRecvItem(const listitem_file_transfer::receive_request& request) {
    const packet_ptr& packet = request.packet;
    if (!packet) return false;
    for (auto& each : items_) {
        if (each.item->msg_id() != packet->MsgId) continue;
        // A card's path is what a message named: the receive goes to the receive folder under a
        // free name, as the listed offer's own would.
        if ((request.mode == 1 || request.mode == 2) && packet->PacketType != packet_type_online_file) {
            const auto item = each.item;
            item->OfflineReceive(item->save_as_flag(), L"");
        }
        return true;
    }
    entry* made = add_entry();
    if (!made) return false;
    const auto item = made->item;
    const bool listed = item->SetPacket(request);
    // A request the item turns down must not leave an empty row behind. If the item has already
    // removed itself, this call finds no match and does nothing.
    if (!listed) remove_item(item.get());
    UpdateTitle();
    return listed;
}

bool panel_expand_file_transfer::IsExistFileId(const wchar_t* file_id) const {
    // An empty id is refused before the search; otherwise it would match any item whose own file
    // id is empty.
    if (!file_id || !*file_id) {
        QEL_LOG_ERROR(L"panel_expand_file_transfer::IsExistFileId(LPCTSTR fileId) fileId is null or empty!");
        return false;
    }
    for (const auto& each : items_)
        if (each.item->file_id() == file_id) return true;
    return false;
}

// Applies what the other side reported about an online file. States 102, 105 and 106 write a tip
// and remove the row, 103 removes it silently, and any other state leaves it. For example, 105
// inserts the he_cancel_recv_file text and then drops the row. False comes back only for a null
// packet; an unknown file id still gives true.
bool panel_expand_file_transfer::OnPeerOpcode(int32_t state,
                                              const std::shared_ptr<packet_online_file>& packet) {
    if (!packet) return false;
    for (auto& each : items_) {
        if (each.item->file_id() != packet->Fid) continue;
        // remove_item erases the entry that each refers to, so the item is held separately and the
        // loop is left right after the removal.
        const auto item = each.item;
        const wchar_t* key = state == 106   ? L"he_file_security"
                             : state == 105 ? L"he_cancel_recv_file"
                             : state == 102 ? L"he_cancel_send_file"
                                            : nullptr;
        if (state != 103 && !key) return true;
        if (key) {
            // Written before the removal, with the file name and size taken from the item.
            frame_.InsertTipsMessage(file_sending::language_text(L"message_cef_ctrl", key,
                                                                 {get_file_name(item->file_path()),
                                                                  format_file_size(item->file_size())}),
                                     3, packet);
        }
        remove_item(item.get());
        return true;
    }
    return true;
}

void panel_expand_file_transfer::UpdateTitle() {
    // An empty list gives up its tab and skips the rest, so the caption never shows a count of
    // zero.
    if (items_.empty()) {
        area_.RemoveTab(this);
        return;
    }
    const std::wstring title =
        file_sending::language_text(L"file_transfer", L"tab_opt_title", {std::to_wstring(items_.size())});
    if (caption_ && !title.empty()) caption_->SetText(title.c_str());
    int32_t waiting = 0;
    // Counts directly through the items, without a window event: each gets kind 1, this frame and
    // the same counter. The receive bar shows only while the total is above zero.
    for (const auto& each : items_) each.item->OnCountTransfers(1, &frame_, &waiting);
    if (recv_bar_) recv_bar_->SetVisible(waiting > 0);
}

void panel_expand_file_transfer::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().GetData();
    window_chat_main* window = frame_.GetChatWindow();
    if (!window) return;
    if (name == L"btnReciveAll") {
        // Posted with nothing but the frame's address, so no local data has to outlive this
        // function.
        window->window_event_center().PostEvent(window_events::EVT_WND_RECEIVE_ALL_FILES, 0,
                                                reinterpret_cast<UiLib::LPARAM>(&frame_));
    } else if (name == L"btnSaveAll") {
        UiLib::FileDialogRequest request;
        request.mode = UiLib::FileDialogMode::ChooseFolder;
        request.owner = window->GetWidget();
        const std::vector<std::wstring> chosen = UiLib::RunFileDialog(request);
        // The window may have gone while the dialog was up: only the frame's own check follows.
        if (chosen.empty() || !frame_.IsOpen()) return;
        std::wstring folder = chosen.front();
        // Fetched again, because the pointer taken before the dialog may no longer be valid.
        window = frame_.GetChatWindow();
        if (!window) return;
        // The folder is a local passed by address, so the event has to be handled before this
        // function returns; that is why it is sent and not posted.
        window->SendEvent(window_events::EVT_WND_SAVE_ALL_FILES, 0, reinterpret_cast<UiLib::LPARAM>(&frame_),
                          &folder);
    }
}

// --- what the items ask of the frame ---------------------------------------------------------

int32_t panel_expand_file_transfer::chat_type() const {
    return frame_.GetChatType();
}

std::wstring panel_expand_file_transfer::session_id() const {
    return frame_.GetSessionId();
}

bool panel_expand_file_transfer::file_confirmed() const {
    return frame_.IsFileConfirmed();
}

void panel_expand_file_transfer::clear_file_confirmed() {
    frame_.SetFileConfirmed(false);
}

void panel_expand_file_transfer::insert_message(bool own, bool second, const packet_ptr& packet) {
    frame_.insertMessage(own, second, packet);
}

void panel_expand_file_transfer::insert_tips_message(const std::wstring& text, int32_t kind,
                                                     const packet_ptr& packet) {
    frame_.InsertTipsMessage(text, kind, packet);
}

void panel_expand_file_transfer::insert_tips(const std::wstring& text, int32_t kind) {
    frame_.InsertTips(text, kind);
}

void panel_expand_file_transfer::show_status_tip(const std::wstring& text, int32_t seconds) {
    // The frame may have no tip control, and then the text is dropped.
    if (CChatMessageTipUI* tip = frame_.GetStatusTip()) tip->ShowText(text, seconds);
}

// True means that a message was made and handed over. The sending runs asynchronously, so its
// outcome is not part of this result.
bool panel_expand_file_transfer::send_packet(const packet_ptr& packet) {
    const auto message = session_pack_manager::create_message_item(packet);
    if (!message) return false;
    session_pack_manager::send_message_async(frame_.GetChatType(), packet, message);
    return true;
}

// Writes to path only on success. After a cancelled dialog or a closed conversation the caller's
// string is unchanged.
bool panel_expand_file_transfer::choose_save_path(const std::wstring& name, const std::wstring& extension,
                                                  std::wstring& path) {
    UiLib::FileDialogRequest request;
    request.mode = UiLib::FileDialogMode::SaveFile;
    request.owner = frame_.GetChatWindow() ? frame_.GetChatWindow()->GetWidget() : nullptr;
    request.proposed_name = name;
    request.default_suffix = extension;
    const std::vector<std::wstring> paths = UiLib::RunFileDialog(request);
    const std::wstring chosen = paths.empty() ? std::wstring() : paths.front();
    // The conversation (and the asking item) may have been removed while the dialog was up.
    if (chosen.empty() || !frame_.IsOpen()) return false;
    path = chosen;
    return true;
}

const void* panel_expand_file_transfer::frame() const {
    // Serves as the frame's identity: the same address travels in the window events, so an item
    // can tell whether an event concerns its own conversation.
    return &frame_;
}

// Finds the entry by the item's address. An item no longer listed matches nothing, so removing it
// twice is harmless.
void panel_expand_file_transfer::remove_item(listitem_file_transfer* item) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->item.get() != item) continue;
        // The item may be running one of its handlers: it lives on until that returns.
        detach_page(*this, it->row.get());
        items_.erase(it);
        // Runs after the erase so that the new count is right, and the last removal gives up the
        // tab. The return must follow, since the erase made the iterator invalid.
        UpdateTitle();
        return;
    }
}

}  // namespace qel::talkpane
