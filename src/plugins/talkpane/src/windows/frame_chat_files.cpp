// The conversation frame's part of file transfer: sending files and folders, the expand area
// with the transfer list, and offered files handed to that list.
#include <uilib/message_box.h>
#include <uilib/file_dialog.h>
#include <uilib/window.h>

#include "interface/statebank_wrapper.h"
#include "talkpane/chat_controls.h"
#include "talkpane/drop_target.h"
#include "talkpane/file_sender.h"
#include "talkpane/frame_chat.h"
#include "talkpane/local_events.h"
#include "talkpane/packets.h"
#include "talkpane/page_slots.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/plugin_services.h"
#include "talkpane/resume_lookup.h"
#include "talkpane/session_lookups.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

namespace {

// The frame as the sending checks see it.
class frame_send_target : public file_sending::send_target {
public:
    explicit frame_send_target(frame_chat& frame) : frame_(frame) {}

    bool is_muted() const override { return frame_.IsTalkForbidden(); }
    bool me_offline() const override {
        auto* global = services().global_data;
        return global && global->user_status_mgr &&
               global->user_status_mgr->get_my_status() == glb::presence_offline;
    }
    file_sending::conversation facts() const override {
        file_sending::conversation chat;
        auto* global = services().global_data;
        chat.chat_type = static_cast<echat_type>(frame_.GetChatType());
        chat.peer_reachable = file_sending::peer_reachable(frame_.GetSessionId());
        chat.peer_away = !is_user_status_visible(frame_.GetSessionId());
        chat.direct_transfer = services().peer_file != nullptr;
        if (global && global->cfg_read_mgr) chat.offline_limit_mib = global->cfg_read_mgr->max_off_file;
        chat.confirm_offline =
            global && global->common_data_mgr && global->common_data_mgr->check_send_offline_file();
        chat.display_name = get_session_name(frame_.GetChatType(), frame_.GetSessionId());
        return chat;
    }
    void set_file_confirmed(bool confirmed) override { frame_.SetFileConfirmed(confirmed); }
    void show_status_tip(const std::wstring& text, int32_t seconds) override {
        if (CChatMessageTipUI* tip = frame_.GetStatusTip()) tip->ShowText(text, seconds);
    }
    void show_tip_bar(const std::wstring& text) override {
        if (CChatMessageTipUI* tip = frame_.AddNoticeTip()) tip->ShowText(text, 0);
    }
    void insert_tip_line(const std::wstring& text, int32_t kind) override { frame_.InsertTips(text, kind); }
    void bring_to_front() override {
        frame_.SelectContentTab(0);
        if (window_chat_main* window = frame_.GetChatWindow()) window->move_to_top(&frame_);
    }
    bool add_send_item(const std::wstring& path) override {
        auto area = frame_.EnsureExpandPanel();
        auto list = area ? area->GetTab(panel_expand_main::EXPAND_TAB_FILE_TRANSFER, true) : nullptr;
        return list && list->AddSendItem(path);
    }
    UiLib::HWND box_owner() const override {
        window_chat_main* window = frame_.GetChatWindow();
        return window ? window->GetHWND() : nullptr;
    }
    bool is_open() const override { return frame_.IsOpen(); }

private:
    frame_chat& frame_;
};

}  // namespace

void frame_chat::SendFiles(const std::list<std::wstring>& paths) {
    frame_send_target target(*this);
    file_sending::SendFiles(std::vector<std::wstring>(paths.begin(), paths.end()), target);
}

bool frame_chat::SendFile(const std::wstring& path) {
    frame_send_target target(*this);
    return file_sending::SendFile(path, target);
}

bool frame_chat::IsTalkForbidden() const {
    return talk_guard_ && talk_guard_->is_muted();
}

void frame_chat::host_choose_files() {
    ChooseFilesToSend();
}

void frame_chat::ChooseFilesToSend() {
    window_chat_main* window = GetChatWindow();
    UiLib::FileDialogRequest request;
    request.mode = UiLib::FileDialogMode::OpenFiles;
    request.owner = window ? window->GetWidget() : nullptr;
    // Drops wait while the dialog is open.
    set_file_dialog_open(true);
    const std::vector<std::wstring> chosen = UiLib::RunFileDialog(request);
    set_file_dialog_open(false);
    // The conversation may have been removed while the dialog was up.
    if (!IsOpen()) return;
    const std::list<std::wstring> paths(chosen.begin(), chosen.end());
    SendFiles(paths);
}

std::shared_ptr<panel_expand_main> frame_chat::EnsureExpandPanel() {
    if (expand_panel_) return expand_panel_;
    auto* into = GetRoot()
                     ? dynamic_cast<UiLib::CContainerUI*>(GetRoot()->FindControl(L"layout_expand_panel"))
                     : nullptr;
    auto area =
        std::make_shared<panel_expand_main>(IVirtualWindow::GetPaintManager(), GetWindowBase(), *this);
    const std::wstring name = GetVirtualName().GetData() + std::wstring(L"_expand");
    if (!attach_page(*this, into, -1, name, area.get())) return nullptr;
    expand_panel_ = area;
    return expand_panel_;
}

bool frame_chat::OnFileOffer(const std::shared_ptr<packet_base>& packet) {
    if (!packet) return false;
    if (auto online = std::dynamic_pointer_cast<packet_online_file>(packet)) {
        auto area = EnsureExpandPanel();
        if (!area) return false;
        if (online->OnlineState == 103 || online->OnlineState == 106)
            return area->OnOnlineOpcode(online->OnlineState, online);
        if (online->OnlineState != 101) return false;
        const resumable_file resume =
            find_resumable_online_file(services().recv_file_records, online->SenderId, online->SrcFileName,
                                       online->IsFolder, online->FileSize, online->FileTime);
        if (!resume.path.empty() && resume.offset != 0) online->FileOffset = resume.offset;
        auto list = area->GetTab(panel_expand_main::EXPAND_TAB_FILE_TRANSFER, true);
        return list &&
               list->AddRecvItem({0, 0, resume.path.empty() ? -1 : resume.record_id, resume.path, online});
    }
    auto offline = std::dynamic_pointer_cast<packet_base_offline>(packet);
    if (!offline || offline->FileState != 2 || !offline->IsRecv) return false;
    auto area = EnsureExpandPanel();
    auto list = area ? area->GetTab(panel_expand_main::EXPAND_TAB_FILE_TRANSFER, true) : nullptr;
    return list && list->AddRecvItem({0, 0, -1, L"", offline});
}

bool frame_chat::ConfirmTransfersClosed() {
    window_chat_main* window = GetChatWindow();
    if (!window) return true;
    int32_t count = 0;
    window->SendEvent(window_events::EVT_WND_COUNT_FILE_TRANSFERS, 0, reinterpret_cast<UiLib::LPARAM>(this),
                      &count);
    if (count == 0) return true;
    const std::wstring text =
        file_sending::language_text(L"panel_expand_main", L"is_close_file_transfer", {});
    const std::wstring title =
        file_sending::language_text(L"panel_expand_main", L"is_close_file_transfer_title", {});
    if (UiLib::MessageBoxW::Show(window->GetHWND(), text.c_str(), title.c_str(),
                                 UiLib::MessageBoxW::MBB_OKCANCEL, UiLib::MessageBoxW::MBI_INFORMATION,
                                 1) != UiLib::MessageBoxW::MBR_FIRST ||
        !IsOpen())
        return false;
    window->SendEvent(window_events::EVT_WND_CANCEL_FILE_TRANSFERS, 0, 0, this);
    return true;
}

}  // namespace qel::talkpane
