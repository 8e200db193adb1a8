#pragma once

#include <list>
#include <memory>
#include <string>
#include <uilib/event_center.h>
#include <uilib/virtual_window.h>

#include "talkpane/listitem_file_transfer.h"
#include "talkpane/transfer_item_owner.h"

namespace UiLib {
class CContainerUI;
class CControlUI;
class CLabelUI;
class WindowImplBase;
}  // namespace UiLib

namespace qel::talkpane {

class frame_chat;
class panel_expand_main;
class listitem_file_transfer_row;

// The file-transfer list of a conversation (the expand area's only tab): its items, each shown
// as a row of "talkpane/listitem_file_transfer.xml" in "layout_list_file", the receive-all bar
// and the tab title. It is the items' owner: what they ask of the frame goes through it.
class panel_expand_file_transfer : public UiLib::IVirtualWindow,
                                   public UiLib::VirtualWindowBase,
                                   public transfer_item_owner {
public:
    panel_expand_file_transfer(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window,
                               frame_chat& frame, panel_expand_main& area);
    ~panel_expand_file_transfer() override;
    // Unhooks the list from the chat window and its frame and drops the items' rows; once done the
    // object only waits to be freed, so it may outlive the frame.
    void LeaveWindow();

    UiLib::CDuiString GetSkinFile() override;
    const MessageMap* GetMessageMap() const override;
    void DoInitVirtualWnd() override;

    bool AddSendItem(const std::wstring& path);
    bool AddRecvItem(const listitem_file_transfer::receive_request& request);
    bool IsExistFileId(const wchar_t* file_id) const;
    bool OnPeerOpcode(int32_t state, const std::shared_ptr<packet_online_file>& packet);
    void UpdateTitle();
    void set_caption(UiLib::CLabelUI* caption) { caption_ = caption; }
    std::size_t item_count() const { return items_.size(); }

    // transfer_item_owner
    int32_t chat_type() const override;
    std::wstring session_id() const override;
    bool file_confirmed() const override;
    void clear_file_confirmed() override;
    void insert_message(bool own, bool second, const packet_ptr& packet) override;
    void insert_tips_message(const std::wstring& text, int32_t kind, const packet_ptr& packet) override;
    void insert_tips(const std::wstring& text, int32_t kind) override;
    void show_status_tip(const std::wstring& text, int32_t seconds) override;
    bool send_packet(const packet_ptr& packet) override;
    bool choose_save_path(const std::wstring& name, const std::wstring& extension,
                          std::wstring& path) override;
    const void* frame() const override;
    void remove_item(listitem_file_transfer* item) override;
    void update_title() override { UpdateTitle(); }

private:
    struct entry {
        std::unique_ptr<listitem_file_transfer_row> row;
        std::shared_ptr<listitem_file_transfer> item;
    };
    entry* add_entry();
    void OnClick(UiLib::TNotifyUI& msg);
    // The window events reach every item of the list (each decides whether they are its own).
    void for_each_item(const std::function<void(listitem_file_transfer&)>& act);
    void register_window_events();

    frame_chat& frame_;
    panel_expand_main& area_;
    UiLib::CContainerUI* list_ = nullptr;
    UiLib::CControlUI* recv_bar_ = nullptr;
    UiLib::CLabelUI* caption_ = nullptr;
    std::list<entry> items_;
    int32_t rows_made_ = 0;
    std::vector<std::pair<uint32_t, std::unique_ptr<UiLib::EventHandler>>> window_handlers_;
    bool left_window_ = false;
    std::vector<std::unique_ptr<listitem_file_transfer_row>> left_rows_;
};

}  // namespace qel::talkpane
