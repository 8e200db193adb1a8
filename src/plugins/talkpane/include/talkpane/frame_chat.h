#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "talkpane/group_talk_guard.h"
#include "talkpane/panel_host.h"
#include "uilib/dialog_builder.h"
#include "uilib/event_center.h"
#include "uilib/menu_keeper.h"
#include "uilib/notify.h"
#include "uilib/virtual_window.h"

namespace UiLib {
class CButtonUI;
class CContainerUI;
class CControlUI;
class CLabelUI;
class COptionUI;
class CRichEditUI;
class CTabLayoutUI;
namespace RichUI {
class CBubbleChatCtl;
}  // namespace RichUI
}  // namespace UiLib

namespace qel::kx {
class interface_base;
}  // namespace qel::kx

namespace qel::glb {
class ilocal_search;
}  // namespace qel::glb

namespace qel::popkit {
class panel_file_record_interface;
}  // namespace qel::popkit

namespace qel::talkpane {

class packet_base;
class packet_message;
class packet_online_file;
class packet_base_offline;
class panel_base;
class panel_expand_main;
class panel_msg_record;
class window_chat_main;
class CChatEditUI;
class CChatMessageTipUI;
class CRichEditOleCallback;
class IAtUserCallback;
struct composer_registrations;
struct mention_sources;
class CHeadButtonUI;

// One open conversation: a page of the chat main window (its layout "talkpane/frame_chat.xml")
// with header, conversation view, input box, tip bars, toolbars and panels. UI thread only.
//
// Containers of the layout that other parts fill: "layout_top_toolbar", "layout_mid_toolbar",
// "layout_expand_panel", "layout_right_panel" (side panel, index 0), "tab_content_msg_history",
// "tab_content_file_history", "tab_content_shared_space", "tab_content_photo",
// "tab_content_todo", "tab_content_vote"; the input box is "richEditInput" inside "layout_input".
class frame_chat : public UiLib::IVirtualWindow,
                   public UiLib::IMessageFilterUI,
                   public UiLib::IDialogBuilderCallback,
                   public UiLib::VirtualWindowBase,
                   public UiLib::IMenuEventCallback,
                   public panel_host,
                   public talk_controls {
public:
    // Makes the chat main window object when there is none (not its toolkit window).
    frame_chat(UiLib::CPaintManagerUI* manager, int32_t chat_type);
    ~frame_chat() override;
    frame_chat(const frame_chat&) = delete;
    frame_chat& operator=(const frame_chat&) = delete;

    // IVirtualWindow
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    // IMessageFilterUI: the chat window's input while the frame is attached.
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;
    // IDialogBuilderCallback: "ChatEdit", "BubbleChat", "ChatBackground".
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;

    // Session.
    int32_t GetChatType() const { return chat_type_; }
    std::wstring GetSessionId() const;
    kx::interface_base* GetSessionInfo() const { return session_info_; }
    void SetSessionInfo(kx::interface_base* info);
    window_chat_main* GetChatWindow() const;

    // Header.
    void UpdateHeader();
    void SetHeadImage(const std::wstring& path);
    std::wstring GetStatusIconImage() const;
    void SetGroupTypeText(const std::wstring& text);

    // Panels and tabs.
    void CreatePanels();
    void ShowRightPanel(bool show);
    void ShowExpandPanel(bool show);
    void SelectContentTab(int index);
    // The page address of web tab `index` (3 to 6) from now on; a panel already made reloads.
    void SetPagePreset(int index, const std::wstring& url);
    bool IsRightPanelShown() const { return right_panel_shown_; }
    const std::shared_ptr<panel_base>& GetTopToolbar() const { return top_toolbar_; }
    const std::shared_ptr<panel_base>& GetMidToolbar() const { return mid_toolbar_; }
    const std::shared_ptr<panel_base>& GetSidePanel() const { return side_panel_; }
    const std::shared_ptr<panel_expand_main>& GetExpandPanel() const { return expand_panel_; }
    const std::shared_ptr<panel_msg_record>& GetHistoryPanel() const { return history_panel_; }

    // Badge on the service.
    void SetBadgePending() { badge_pending_ = true; }
    bool IsBadgePending() const { return badge_pending_; }
    void DoClearBadge(bool force);

    // Input box.
    void FocusInput();
    // No text and no object in the input box.
    bool is_input_blank() const;
    void SetInputText(const std::wstring& text);

    // Closing.
    void close_conversation();
    void close_window();
    // Still in its window: false once removed. Code that ran a modal box or dialog checks it
    // before going on (a removed frame is released only after the modal loops returned).
    bool IsOpen() const { return open_; }
    // Called by the window as it removes the frame.
    void MarkRemoved() { open_ = false; }

    // Showing packets.
    bool OnPacket(bool history, const std::shared_ptr<packet_base>& packet);
    bool insertMessage(bool own, bool second, const std::shared_ptr<packet_base>& packet);
    bool InsertTipsMessage(const std::wstring& text, int kind, const std::shared_ptr<packet_base>& packet);
    bool InsertTips(const std::wstring& text, int kind);
    CChatMessageTipUI* GetStatusTip();
    CChatMessageTipUI* AddNoticeTip();
    bool OnOnlineFile(const std::shared_ptr<packet_online_file>& packet);
    bool OnOfflineFile(const std::shared_ptr<packet_base_offline>& packet);
    bool OnGroupFile(const std::shared_ptr<packet_base_offline>& packet);
    bool IsExistFileId(UiLib::LPCTSTR file_id);
    void UpdateUserName(const std::wstring& user_id, const std::wstring& name);
    // The load step: the view is refilled with the conversation's waiting packets, after its
    // latest stored messages unless `stored_too` is false (then behind the check-more row);
    // `remove_entry` also drops the conversation's waiting entry.
    void load_cached_messages(bool remove_entry, bool stored_too = true);

    // File transfer (frame_chat_files.cpp): files and folders sent from the conversation, the
    // expand area that lists the transfers, and offered files handed to it.
    void SendFiles(const std::list<std::wstring>& paths);
    bool SendFile(const std::wstring& path);
    // The file button: the open dialog (several files), then SendFiles with the choice.
    void ChooseFilesToSend();
    // Whether the user may not talk in this group now (never in other chats).
    bool IsTalkForbidden() const;
    bool IsFileConfirmed() const { return file_confirmed_; }
    void SetFileConfirmed(bool confirmed) { file_confirmed_ = confirmed; }
    // The expand area, made and attached on first use; null when it cannot be attached.
    std::shared_ptr<panel_expand_main> EnsureExpandPanel();
    // An offered file (online offer, an online state for the list, a received offline file)
    // goes to the transfer list; false when the packet is none of these.
    bool OnFileOffer(const std::shared_ptr<packet_base>& packet);
    // Asks before open transfers of this frame are cancelled; false when the user keeps them.
    bool ConfirmTransfersClosed();
    // Composing and sending (frame_chat_send.cpp): the input box's clipboard callback, the send
    // key (0 Enter sends, 1 Ctrl+Enter sends) and its menu, the send checks, the emoticon button
    // and mentions typed with "@".
    void AttachComposer();
    bool DoSendMessage();
    void SetSendKey(bool enter_sends);
    static int32_t GetSendKey();
    bool OnInputKeyDown(void* param);
    void ShowSendMenu();
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;
    void OnMenuItemCheckedChange(UiLib::LPCTSTR name, bool checked) override;
    void OnComposerSelectChanged(UiLib::TNotifyUI& msg);
    void OnComposerTextChanged();
    void InsertAtUser(const std::wstring& user_id, const std::wstring& name);
    bool GetMemberName(const std::wstring& user_id, std::pair<std::wstring, std::wstring>& out);
    // Writes "[sender：", the message's elements, "]" and a dashed line into the input box.
    void QuoteMessage(const std::shared_ptr<packet_message>& packet);
    // The mention picker with an empty filter at a screen point (the "@" button).
    void OpenMentionPicker(UiLib::POINT at);

    // Controls of the layout (null before DoInitVirtualWnd).
    UiLib::RichUI::CBubbleChatCtl* GetBubbleView() const { return bubble_; }
    CChatEditUI* GetInputEdit() const { return input_; }
    CHeadButtonUI* GetHeadButton() const { return btn_head_; }

protected:
    // Notify map handlers.
    void OnClick(UiLib::TNotifyUI& msg);
    void OnTabSelect(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void OnTextChanged(UiLib::TNotifyUI& msg);
    // The composer's box is full: what did not fit is told, not dropped without a word.
    void OnMaxText(UiLib::TNotifyUI& msg);
    // A line in the composer's status tip (a key of the frame's texts).
    void ShowComposerTip(const wchar_t* key);
    void OnVisible(UiLib::TNotifyUI& msg);
    void OnTimer(UiLib::TNotifyUI& msg);
    void OnKillFocus(UiLib::TNotifyUI& msg);
    void OnWindowInit(UiLib::TNotifyUI& msg);
    void OnScroll(UiLib::TNotifyUI& msg);

    // Control event handlers.
    bool OnContentSize(void* param);
    bool OnMessageAreaSize(void* param);
    bool OnCaptionHover(void* param);
    void UpdateSideToggle();
    void CommitCaptionEdit(bool force);
    void ShowInfoCard();
    void ShowMentionedMessage(CChatMessageTipUI* tip);
    // Raises a notice tip for a mention (text cut to 64 characters).
    void ShowMentionTip(const std::wstring& text, const std::wstring& msg_id, int64_t msg_time,
                        const std::wstring& sender_id);

    // Event-centre registrations.
    void RegisterEvents();
    void RemoveEvents();
    // The plug-in centre's registrations: event id and handler member, in registration order.
    static const std::vector<std::pair<UiLib::UINT, UiLib::EventHandler frame_chat::*>>& registrations();
    void OnEventSendFailed(UiLib::EventArgs& args);
    void OnEventNameRefresh(UiLib::EventArgs& args);
    void OnEventInputPicture(UiLib::EventArgs& args);
    void OnEventGroupRefresh(UiLib::EventArgs& args);
    void OnEventRemoved(UiLib::EventArgs& args);
    void OnEventShowPacket(UiLib::EventArgs& args);
    void OnEventShareLink(UiLib::EventArgs& args);
    void OnEventViewTip(UiLib::EventArgs& args);
    void OnEventMsgInit(UiLib::EventArgs& args);
    void OnEventImageRetry(UiLib::EventArgs& args);
    void OnEventSessionUpdate(UiLib::EventArgs& args);
    void OnEventGetEntInfo(UiLib::EventArgs& args);
    void OnEventUnreadReset(UiLib::EventArgs& args);

private:
    void FindControls();
    // The window's shared pointer of this frame (empty once removed).
    std::weak_ptr<frame_chat> weak_from_window();
    void RefreshSessionRecord();

    // Named controls, in layout order.
    CHeadButtonUI* btn_head_ = nullptr;
    UiLib::CButtonUI* btn_caption_ = nullptr;
    UiLib::CRichEditUI* edit_caption_ = nullptr;
    UiLib::CRichEditUI* edit_sign_ = nullptr;
    UiLib::CButtonUI* btn_sys_max_ = nullptr;
    UiLib::CButtonUI* btn_sys_restore_ = nullptr;
    UiLib::CTabLayoutUI* tab_content_ = nullptr;
    UiLib::CControlUI* right_line_ = nullptr;
    UiLib::CContainerUI* layout_right_panel_ = nullptr;
    UiLib::CTabLayoutUI* tab_right_button_ = nullptr;
    UiLib::CButtonUI* btn_right_hide_ = nullptr;
    UiLib::CButtonUI* btn_right_show_ = nullptr;
    UiLib::CContainerUI* message_area_ = nullptr;
    UiLib::RichUI::CBubbleChatCtl* bubble_ = nullptr;
    UiLib::CContainerUI* layout_input_ = nullptr;
    CChatEditUI* input_ = nullptr;
    CChatMessageTipUI* status_tip_ = nullptr;
    UiLib::CLabelUI* lbl_empty_tips_ = nullptr;
    UiLib::CButtonUI* btn_send_menu_ = nullptr;
    UiLib::CButtonUI* btn_edit_ = nullptr;
    UiLib::CButtonUI* btn_clear_edit_ = nullptr;
    UiLib::CButtonUI* btn_send_ = nullptr;
    UiLib::CRichEditUI* edit_tips_ = nullptr;

    bool badge_pending_ = false;
    bool input_scan_ = true;
    bool right_panel_shown_ = true;
    int32_t chat_type_;
    kx::interface_base* session_info_ = nullptr;

    std::shared_ptr<panel_base> top_toolbar_;
    std::shared_ptr<panel_base> mid_toolbar_;
    std::shared_ptr<panel_base> side_panel_;
    std::shared_ptr<panel_expand_main> expand_panel_;
    std::shared_ptr<panel_base> shared_space_panel_;
    popkit::panel_file_record_interface* file_record_panel_ = nullptr;
    glb::ilocal_search* local_search_ = nullptr;
    std::shared_ptr<panel_msg_record> history_panel_;
    void* edit_callback_ = nullptr;
    std::shared_ptr<panel_base> photo_panel_;
    std::shared_ptr<panel_base> todo_panel_;
    std::shared_ptr<panel_base> vote_panel_;
    // Page addresses the conversation was opened with for the web tabs 3 to 6; empty: the
    // configured pages.
    std::wstring page_presets_[4];

    // The event-centre handlers, one per registration.
    UiLib::EventHandler on_ent_user_info_;
    UiLib::EventHandler on_contact_changed_;
    UiLib::EventHandler on_send_failed_;
    UiLib::EventHandler on_input_picture_;
    UiLib::EventHandler on_group_info_changed_;
    UiLib::EventHandler on_send_key_changed_;
    UiLib::EventHandler on_friend_removed_;
    UiLib::EventHandler on_group_removed_;
    UiLib::EventHandler on_menu_mention_;
    UiLib::EventHandler on_image_retry_;
    UiLib::EventHandler on_show_packet_;
    UiLib::EventHandler on_quote_message_;
    UiLib::EventHandler on_share_link_;
    UiLib::EventHandler on_view_tip_;
    UiLib::EventHandler on_view_load_;
    UiLib::EventHandler on_all_forbid_;
    UiLib::EventHandler on_member_forbid_;
    UiLib::EventHandler on_member_mute_;
    UiLib::EventHandler on_member_unmute_;
    UiLib::EventHandler on_talk_status_;
    UiLib::EventHandler on_send_failed_30409_;
    UiLib::EventHandler on_group_members_;
    UiLib::EventHandler on_session_update_;
    UiLib::EventHandler on_ent_info_;
    UiLib::EventHandler on_unread_reset_;
    UiLib::EventHandler on_user_groups_;

    // The composer's parts (frame_chat_send.cpp).
    void ApplySendKey(int32_t send_key);
    void PlaceEmptyTip();
    mention_sources GetMentionSources();
    void insert_mention_object(const std::wstring& user_id, const std::wstring& name);
    void OnQuoteRequest(UiLib::EventArgs& args);
    void OnViewMenuMention(UiLib::EventArgs& args);
    // The one-to-one mid toolbar's receipt option; null in other chats.
    UiLib::COptionUI* receipt_option() const;
    std::shared_ptr<CRichEditOleCallback> composer_callback_;
    std::shared_ptr<IAtUserCallback> mention_sink_;
    std::shared_ptr<composer_registrations> composer_registrations_;

    bool side_toggle_shown_by_mouse_ = false;
    bool side_toggle_hidden_by_mouse_ = false;
    bool file_confirmed_ = false;
    bool open_ = true;

public:
    // What the panels ask of the frame (frame_chat_panels.cpp).
    int32_t host_chat_type() const override;
    std::wstring host_session_id() const override;
    UiLib::HWND host_window() const override;
    void host_select_tab(int index) override;
    std::wstring host_preset_url(int tab) const override;
    void host_show_tip(const std::wstring& text, int seconds) override;
    void host_refresh_session() override;
    void host_open_chat(const std::wstring& user_id) override;
    void host_insert_mention(const std::wstring& user_id, const std::wstring& name) override;
    bool host_in_chat_window() const override;
    void host_shake_window() override;
    void host_open_mention_picker(UiLib::POINT at) override;
    void host_option_changed(UiLib::TNotifyUI& msg) override;
    void host_show_packet(const std::shared_ptr<packet_base>& packet) override;
    void host_choose_files() override;
    bool host_open() const override { return open_; }
    // A group frame's input follows the user's right to talk (frame_chat_panels.cpp).
    void set_input_shown(bool shown) override;
    void set_forbid_tip(bool shown, const std::wstring& text) override;
    void set_send_enabled(bool enabled) override;
    void set_toolbar_enabled(bool enabled) override;
    void remove_message(const std::wstring& msg_id) override;
    void show_tip(const std::wstring& text, int kind) override;
    void request_talk_status();
    void refresh_talk_state();

private:
    // The toolbars and the side panel by chat type, and a group's talk guard.
    void attach_panels();
    // Tabs 3 to 6 of a group: the web panel, made on first use, reloaded afterwards.
    void select_web_tab(int index);
    // The slot of the web panel of content tab `index` (3 to 6), null for other tabs.
    std::shared_ptr<panel_base>* web_panel_slot(int index);
    // Attaches a panel to a container of this frame under a name no other frame uses.
    bool attach_panel(const wchar_t* container, UiLib::IVirtualWindow* page);
    // Renames a container of this frame to that name; empty when the frame has no such container.
    std::wstring own_container(const wchar_t* container);
    // The history panel into "tab_content_msg_history" (frame_chat_history.cpp).
    void attach_history_panel();
    // popkit's file records of the conversation in "tab_content_file_history": made the first
    // time, read anew later (frame_chat_history.cpp); and taken out when the frame goes.
    void show_file_records();
    void drop_file_records();
    // A content tab was selected: the history tab's panel reads its first page when it shows.
    void content_tab_selected(int index);
    std::unique_ptr<group_talk_guard> talk_guard_;
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

}  // namespace qel::talkpane
