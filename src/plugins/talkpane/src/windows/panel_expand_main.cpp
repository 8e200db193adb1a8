#include "talkpane/panel_expand_main.h"

#include <uilib/container.h>
#include <uilib/dialog_builder.h>
#include <uilib/dispatcher.h>
#include <uilib/label.h>
#include <uilib/tab_layout.h>

#include "talkpane/file_helpers.h"
#include "talkpane/file_send_checks.h"
#include "talkpane/frame_chat.h"
#include "talkpane/packets.h"
#include "talkpane/page_slots.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

namespace {

// Tab headers are built from one markup, read once.
UiLib::CDialogBuilder& header_builder() {
    static UiLib::CDialogBuilder builder;
    return builder;
}

}  // namespace

panel_expand_main::panel_expand_main(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window,
                                     frame_chat& frame)
    : UiLib::VirtualWindowBase(manager, window), frame_(frame) {
    SetPaintMagager(manager);
}

panel_expand_main::~panel_expand_main() {
    if (!tabs_.empty()) frame_.ShowExpandPanel(false);
    for (auto& [kind, held] : tabs_) detach_page(*this, held.panel.get());
}

UiLib::CDuiString panel_expand_main::GetSkinFile() {
    return L"talkpane/panel_expand_main.xml";
}

const UiLib::CNotifyPump::MessageMap* panel_expand_main::GetMessageMap() const {
    static const MessageMap map{CNotifyPump::GetMessageMap(),
                                {On(L"click", nullptr, &panel_expand_main::OnClick)}};
    return &map;
}

void panel_expand_main::DoInitVirtualWnd() {
    options_ =
        GetRoot() ? dynamic_cast<UiLib::CContainerUI*>(GetRoot()->FindControl(L"HLayoutOptions")) : nullptr;
    pages_ = GetRoot() ? dynamic_cast<UiLib::CTabLayoutUI*>(GetRoot()->FindControl(L"tabExpand")) : nullptr;
}

bool panel_expand_main::CreateTab(int32_t kind) {
    if (tabs_.count(kind)) return true;
    if (kind != EXPAND_TAB_FILE_TRANSFER || !options_ || !pages_) return false;
    tab made;
    made.panel = std::make_shared<panel_expand_file_transfer>(IVirtualWindow::GetPaintManager(),
                                                              GetParentWindow(), frame_, *this);
    static bool built = false;
    UiLib::CControlUI* header =
        built ? header_builder().Create(nullptr, IVirtualWindow::GetPaintManager(), options_)
              : header_builder().Create(L"talkpane/panel_expand_tab_option_ctrl.xml", nullptr,
                                        IVirtualWindow::GetPaintManager(), options_);
    built = built || header != nullptr;
    made.header = header;
    if (header) made.panel->set_caption(dynamic_cast<UiLib::CLabelUI*>(header->FindControl(L"labCaption")));
    const std::wstring name = GetVirtualName().GetData() + std::wstring(L"_files");
    tabs_[kind] = made;
    if (!attach_page(*this, pages_, -1, name, made.panel.get())) return false;
    pages_->SetVisible(true);
    pages_->SelectItem(pages_->GetCount() - 1);
    frame_.ShowExpandPanel(true);
    return true;
}

std::shared_ptr<panel_expand_file_transfer> panel_expand_main::GetTab(int32_t kind, bool create) {
    auto found = tabs_.find(kind);
    if (found == tabs_.end() && create && CreateTab(kind)) found = tabs_.find(kind);
    return found == tabs_.end() ? nullptr : found->second.panel;
}

bool panel_expand_main::RemoveTab(panel_expand_file_transfer* panel) {
    if (!panel) return false;
    for (auto it = tabs_.begin(); it != tabs_.end(); ++it) {
        if (it->second.panel.get() != panel) continue;
        if (options_ && it->second.header) options_->Remove(it->second.header);
        // The panel may be the caller: it is freed once the current message is handled, by then
        // the frame may be gone with its window, so it lets go of both now.
        std::shared_ptr<panel_expand_file_transfer> leaving = std::move(it->second.panel);
        leaving->LeaveWindow();
        detach_page(*this, leaving.get());
        UiLib::Dispatcher::Post([leaving] {});
        tabs_.erase(it);
        if (tabs_.empty()) frame_.ShowExpandPanel(false);
        return true;
    }
    return false;
}

bool panel_expand_main::OnOnlineOpcode(int32_t state, const std::shared_ptr<packet_online_file>& packet) {
    if (!packet) return false;
    if (state == 103) {
        const std::wstring text =
            packet->SrcFileName.empty()
                ? file_sending::language_text(L"message_cef_ctrl", L"he_change_offline_file_without_filename",
                                              {})
                : file_sending::language_text(L"message_cef_ctrl", L"he_change_offline_file",
                                              {packet->SrcFileName, format_file_size(packet->FileSize)});
        frame_.InsertTipsMessage(text, 2, packet);
    }
    auto panel = GetTab(EXPAND_TAB_FILE_TRANSFER, false);
    return panel ? panel->OnPeerOpcode(state, packet) : true;
}

void panel_expand_main::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender->GetName() != L"btnTabClose") return;
    for (auto& [kind, held] : tabs_) {
        for (UiLib::CControlUI* up = msg.pSender; up; up = up->GetParent()) {
            if (up != held.header) continue;
            if (!frame_.ConfirmTransfersClosed()) return;
            RemoveTab(held.panel.get());
            return;
        }
    }
}

}  // namespace qel::talkpane
