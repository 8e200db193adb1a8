#pragma once

#include <cstdint>
#include <limits>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <uilib/menu_keeper.h>

#include "interface/player_interface.h"
#include "interface/pub/message_record_results.h"
#include "talkpane/data_manager.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/packets.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/rich_text_ui.h"
#include "talkpane/richtext/view_records.h"

// The conversation view: the rich-text column with the chat's message logic. Packets enter
// through InsertMessage, which moves to the UI thread, keeps the shown time range and hands each
// kind to its builder; the builders find or create the row, place it by time under its separator
// and then keep the list at its end or announce the message in the new-message bar.
namespace UiLib::RichUI {

class CFileRichItem;
class CNewMsgTipUI;
class CSysMsgItem;
class CTextItem;
class CVoiceItem;

class CBubbleChatCtl : public CRichTextUI,
                       public IEventHandle,
                       public qel::player::IPlayEventCallback,
                       public IMenuEventCallback {
public:
    // The live conversation's view (mode 0).
    CBubbleChatCtl();
    // A record view: modes 1 to 4 put a separator above every message.
    CBubbleChatCtl(int view_mode, int remote_record);
    ~CBubbleChatCtl() override;

    LPCTSTR GetClass() const override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void SetPos(RECT rc) override;
    void DoInit() override;
    // In the search-result view the mouse over a found message shows the context link of the
    // separator made for it, and hides the others.
    void DoEvent(TEventUI& event) override;
    // The view takes the focus, for Ctrl+C.
    bool CanFocus() const override { return true; }

    // These run on the UI thread; called elsewhere they queue themselves and answer false.
    bool SetChatSession(int32_t chat_type, const std::wstring& session_id);
    bool ClearView();
    // Only the search-result view (mode 2) keeps a search text.
    bool SetSearchText(const std::wstring& text);
    virtual bool InsertMessage(const qel::talkpane::packet_ptr& packet, bool own, bool sent_ok, bool history,
                               bool window_active, bool start_downloads);
    virtual bool parse_content(const qel::talkpane::packet_ptr& packet, qel::talkpane::CTextChatMsgInfo* record,
                               bool own, bool history, bool sent_ok);
    virtual bool insert_message_by_chat(const qel::talkpane::packet_ptr& packet,
                                        const std::shared_ptr<qel::talkpane::CTextChatMsgInfo>& record, bool own,
                                        bool history);
    bool InsertUnknownMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    // The preparation steps of kinds 4 to 6, 8 to 13 and 16.
    virtual bool InsertFileMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    virtual bool InsertLocationMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    bool InsertLinkMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    bool InsertVideoMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    bool InsertVoiceMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    bool InsertCallRecordMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    bool InsertMeetingMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    // A grey notice line; `new_id` gives it an id of its own so it replaces no row of the packet.
    bool InsertNoticeMsg(const qel::talkpane::packet_ptr& packet, const std::wstring& text, int kind, bool history,
                         bool new_id);

    bool AddTextMsg(const std::shared_ptr<qel::talkpane::CTextChatMsgInfo>& record, bool own, bool history);
    // A receipt bubble in state 0 (sent here), 2 (confirmed) or 3 (to confirm: the service is asked
    // whether it was signed meanwhile, and a new row gets the confirm button).
    bool AddSignMsg(const std::shared_ptr<qel::talkpane::CTextChatMsgInfo>& record, int state, bool own,
                    bool history);
    // Cards and media rows; true when the row is in the list afterwards.
    bool AddFileMsg(const std::shared_ptr<qel::talkpane::FileChatMsgInfo>& record, bool own, bool history);
    bool AddLocationMsg(const std::shared_ptr<qel::talkpane::LocationChatMsgInfo>& record, bool own, bool history);
    bool AddLinkMsg(const std::shared_ptr<qel::talkpane::LinkChatMsg>& record, bool own, bool history);
    bool AddVideoMsg(const std::shared_ptr<qel::talkpane::VedioChatMsgInfo>& record, bool own, bool history);
    bool AddVoiceMsg(const std::shared_ptr<qel::talkpane::AudioChatMsgInfo>& record, bool own, bool history);
    bool AddCallRecordMsg(const std::shared_ptr<qel::talkpane::MediaChatMsgInfo>& record, bool own, bool history);
    bool insert_message_by_forward(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    // The bundle card; it keeps one "forward_detail" button and the bundle's packets.
    bool AddForwardMsg(const std::shared_ptr<qel::talkpane::ForwardMsgInfo>& record, bool own, bool history);
    // The local copy of a picture, video or voice address (media kind 0, 1, 2): an http address
    // or another sender's plain name only inside the account's media folder, an own message's
    // existing local file as it is; empty when there is none.
    static std::wstring MediaPath(const std::wstring& address, int kind, bool own);

    bool AddSystemMsg(const std::shared_ptr<qel::talkpane::CChatMsgInfo>& record, const std::wstring& text,
                      int kind, bool history);
    // A business event tip: its sentence is the event template filled with `content`; a tip that
    // cannot be built is not shown (false), a shown one keeps its sentence.
    bool AddTipsMsg(const std::shared_ptr<qel::talkpane::CChatMsgInfo>& record, const std::wstring& content,
                    const std::wstring& event_code, bool history);
    bool InsertWindowShakeMsg(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    // Notice lines: the line of the id is updated where it is; a new one is placed by time, a
    // recall with `index` 0 or more exactly there without a separator.
    bool AddWindowShakeMsg(const std::shared_ptr<qel::talkpane::CChatMsgInfo>& record, const std::wstring& text,
                           const std::wstring& extra, bool own, bool history);
    bool AddRevokeMsg(const std::shared_ptr<qel::talkpane::CChatMsgInfo>& record, const std::wstring& text,
                      const std::wstring& extra, bool history, bool own, int index);
    // After a new row: keep the list at its end, or announce another sender's message in the
    // new-message bar while an older part is read.
    bool OnItemInserted(IRichItem* item, bool own, bool history, bool is_sync, bool second);

    // The check-more row at the top (earlier messages) or at the bottom (later ones); hidden, a
    // placeholder row keeps index 0.
    void ShowCheckMoreItem(bool show, bool top);
    void ShowCheckMoreLoading(bool show, bool loading, bool top);
    bool CreateCheckMoreItem(const std::wstring& text, bool top);
    // Record views start with a spacer row.
    void AddTopSpacer();
    // These four may be called on any thread (queued and answering true there).
    // The search found nothing: the list holds only the nothing-found row.
    bool ShowSearchNothing(bool show);
    // Exactly the text bubble of `msg_id` is drawn highlighted.
    bool HighlightMsg(const std::wstring& msg_id);
    // Brings the message (a leading "#" skipped) into view; false when it is not shown.
    bool ScrollToMsg(const std::wstring& msg_id);
    // The row of the message lies wholly inside the view's visible rectangle.
    bool IsMsgInView(const std::wstring& msg_id);

    int32_t chat_type() const { return m_nChatType; }
    const std::wstring& session_id() const { return m_strSessionId; }
    uint64_t oldest_time() const { return m_nOldestTime; }
    uint64_t newest_time() const { return m_nNewestTime; }
    const std::wstring& search_text() const { return m_sSearchText; }
    bool every_message() const { return m_bTimeEveryMessage; }
    bool scroll_to_end_pending() const { return m_bScrollToEnd; }
    // Off, the first layout keeps the list at its top (a bundle reads from its first message).
    void SetScrollToEnd(bool pending) { m_bScrollToEnd = pending; }
    CNewMsgTipUI* new_msg_tip() const { return m_pNewMsgTip; }
    // The bar over the view's bottom, kept in the parent layout "Cntcefmsgout" (none elsewhere);
    // one at a time.
    void ShowNewMsgTip(const std::wstring& msg_id, const std::wstring& avatar, const std::wstring& name,
                       const std::wstring& text);
    bool HideNewMsgTip();

    // Recalls: the kind-14 step, and the signed-in user's own recall of a shown message; the
    // grey line takes the bubble's place.
    bool InsertRevokeMsg(bool own, bool history, const qel::talkpane::packet_ptr& packet);
    void OnRevokeMessage(const std::wstring& msg_id, const std::wstring& session_id);
    // The message of the last context menu (the menu sets it): its recall brings the view's window
    // to the front.
    void SetMenuMsgId(const std::wstring& msg_id) { m_menu.msg_id = msg_id; }
    // An own message may be recalled up to 10 minutes (600,000,000 µs, bridge time) after its
    // time; a message no longer cached counts as expired.
    static constexpr int64_t kRevokeLimitMicroseconds = 600000000;
    static bool IsRevokeExpired(const std::wstring& msg_id);
    // The recall request: the first one shows the hint once, a late one the time-limit box.
    void do_revoke_msg(const std::wstring& msg_id);
    // A message the frame does not insert while older ones are read: the bar announces it and
    // later messages can be paged in from the bottom.
    void ShowSessionListUpdate(const std::wstring& summary, const qel::talkpane::packet_ptr& packet);
    // A user's new name (bubbles, "@" texts of everybody's bubbles, the notices naming him) or
    // picture; false on the UI thread for an empty id, name or path, true when queued.
    bool UpdateUserName(const std::wstring& user_id, const std::wstring& name);
    bool UpdateUserHead(const std::wstring& user_id, const std::wstring& path);
    static bool RefreshAtMentions(CTextItem& item, const std::wstring& user_id, const std::wstring& name);

    // Rows report here: the check-more row's click (and the wheel's top gesture) pages older
    // messages in.
    void OnItemEvent(RichItemNotify& notify) override;

    // Playback: a voice row's click starts or stops it (one animates at a time), a video row's
    // opens the player's window; a received message is marked heard ("IsRead").
    void ToggleVoice(CVoiceItem& item, const std::wstring& path, const std::wstring& msg_id, bool own);
    void PlayVoice(const std::wstring& path, const std::wstring& msg_id, bool own);
    void PlayVideo(const std::wstring& path, const std::wstring& msg_id, bool own);
    void MarkMessageRead(const std::wstring& msg_id);
    void OnPlayEnd() override;
    // Card buttons: a link opens as a web address only (11) or its address is copied as Unicode
    // text (12); a location opens the map page (6). True when the click was a card button's.
    bool OnCardButton(RichItemNotify& notify);
    void OpenMapPage(double coord_a, double coord_b, const std::wstring& place, const std::wstring& address);
    void CopyLinkAddress(const std::wstring& text);
    // The player plug-in, asked for again (tests that offer one after the view was made).
    void AskPlayer();

    // Item events: a right click pops the menu of what was hit (head, body, picture), a double
    // click on a picture opens the viewer, a click acts on what was hit.
    void ShowItemMenu(RichItemNotify& notify);
    void OnItemClick(RichItemNotify& notify);
    void OnMenuItemInit(CMenuElementUI* element) override;
    void OnMenuItemClick(LPCTSTR name) override;
    // The clicked picture, else the selection, onto the clipboard; any thread (Ctrl+C).
    bool CopyMenuContent();
    void OpenImageViewer(const std::wstring& path, const std::wstring& msg_id, int64_t msg_time);
    // The receipt's confirmation: the reply is sent, and only once the service took it is the
    // receipt stored as signed ("IsSign"); a refused reply gives the confirm button back. The
    // button greys out only when the reply went to the send (not when the bridge lacks the
    // receipt, it is no receipt or no message could be made of the reply).
    void on_script_sign(const std::wstring& msg_id);
    void on_reload_msg(const std::wstring& msg_id, bool own, bool history);
    void ResendMessage(const std::wstring& msg_id);
    // File card actions (button kinds 1-5 and 9).
    void OpenFile(const std::wstring& path, const std::wstring& msg_id);
    void OpenFileFolder(const std::wstring& path, const std::wstring& msg_id);
    void ReceiveFileAgain(const CFileRichItem& card, const std::wstring& msg_id);
    void SaveFileAs(const CFileRichItem& card, const std::wstring& msg_id);
    void DownloadFile(const std::wstring& path, const std::wstring& msg_id);
    void CopyFileToClipboard(const std::wstring& path, const std::wstring& msg_id);
    // The Qt filter of the save-as dialog: "*.ext (*.ext)", or "*.* (*)" without an extension.
    static std::wstring SaveAsFilter(const std::wstring& path);

    // What the last item event named; the menus and clicks read it.
    struct menu_context {
        std::wstring msg_id;
        int64_t msg_time = 0;
        std::wstring sender_id;
        std::wstring sender_name;
        int kind = 0;
        int send_status = 0;
        bool own_sent = false;
        // The picture menu is open; the picture's copy the viewer opens (empty for an emoticon
        // or a picture the view holds no copy of).
        bool picture_menu = false;
        std::wstring view_picture;
        std::wstring save_path;
        std::wstring copy_picture;
        std::wstring copy_face_id;
        std::wstring copy_face_text;
    };
    const menu_context& menu_facts() const { return m_menu; }
    // A receipt's reply waiting for the service: reply id -> the confirmed receipt's id.
    size_t pending_confirmations() const { return m_pendingSigns.size(); }

    // One page of stored messages above (older) or below; `first` the opening page, which leaves
    // out what the chat core still holds unread. Record views page nothing.
    bool RequestHistoryPage(bool above, bool first);
    // The check-more row's request: only logs while a page loads.
    bool RequestOlderPage();
    // Stored messages into the view, converted by the chat core; history when `history`.
    bool insert_message_log(const std::shared_ptr<parlo::types::MessageItem>& message, bool window_active,
                            bool history);
    bool InsertMessageLogs(const qel::pub::MessageItemList& messages);
    // An offline or group file (kinds 9, 10) the open conversation's transfer list holds.
    bool IsListedFile(const qel::talkpane::packet_base& packet) const;

    // Paging state: a page is being fetched; no later messages are left to fetch.
    bool loading() const { return m_bLoading; }
    bool newest_reached() const { return m_bNewestReached; }
    // The frame locates a mentioned message itself: it starts the around page and keeps its
    // request id here; the view ends the loading state when the answer comes.
    void StartAroundLoad(const std::wstring& msg_id, uint32_t request_id);
    void EndLoad() { m_bLoading = false; }
    // Emptied for the conversation's latest messages, which the frame loads next: the view ends
    // at the newest message again.
    bool ResetToLatest();
    const std::wstring& around_anchor() const { return m_sAroundAnchor; }
    uint32_t around_request() const { return m_nAroundRequest; }

private:
    // Kinds that have builders of their own (cards, media, receipts, bundles, recalls, notices).
    static bool IsKnownKind(int32_t kind);
    separator_settings SeparatorSettings();
    // The common placement of a new row: added at its index by time with its separator above;
    // false (and the row destroyed) when the list refuses it.
    bool PlaceNewItem(IRichItem* item, const qel::talkpane::CChatMsgInfo& record, bool own, bool history);
    // Outside mode 4: no nick in a single chat, nor on own messages of a tribe or device chat.
    void ApplyNickRule(CRichItemBase& item, bool own);
    void Relayout(CControlUI* item);
    // What every card and media row takes: the sink, padding, side, nick and avatar, border.
    void FillHead(CRichItemBase& item, const qel::talkpane::CChatMsgInfo& record, int side);
    // A shown row is laid out again, a new one takes the after-insert step.
    void FinishItem(IRichItem* item, const qel::talkpane::CChatMsgInfo& record, bool own, bool history, bool found);
    void ShowContextLinkAt(POINT pt);
    // The notice line of the record's id, or a new one placed; none when the id shows another
    // kind or the list refuses the line.
    template <class Line>
    Line* NoticeLine(const qel::talkpane::CChatMsgInfo& record, bool own, bool history, int index, bool& is_new);
    // What every notice line takes (`text` unless null: a tip keeps its sentence), then the
    // relayout (shown) or the after-insert step (new).
    void FinishNotice(CSysMsgItem& line, const qel::talkpane::CChatMsgInfo& record, const wchar_t* text, int kind,
                      bool history, bool is_new);
    void ShowNewMsgTip(IRichItem* item);
    // The media downloads of a packet by its kind, each launcher below starting a worker with its
    // own copy of the packet: the pictures of kinds 1 and 3, a voice, a video, a link's icon.
    void StartDownloads(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    void StartImageDownload(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    void StartVoiceDownload(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    void StartVideoDownload(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    void StartLinkIconDownload(const qel::talkpane::packet_ptr& packet, bool own, bool history);
    // Event 23844: a fetched copy builds its row again in place.
    void OnMediaDownloaded(EventArgs& args);
    void RegisterPagingEvents();
    void RemovePagingEvents();
    // A page's answer (success or failure) of one of the view's requests.
    void OnGetMsgSucc(EventArgs& args);
    // Chat event 33: the list is laid out and the anchor brought into view.
    void OnEventScrollToAnchor(EventArgs& args);
    // The wheel at the bottom: every third notch there pages later messages in while the window
    // does not reach the newest message.
    struct BottomWheel {
        int counter = 0;
        SIZE previous{1, 1};
    };
    static BottomWheel& BottomWheelState();
    void WheelAtBottomGesture();
    // The next page above or below the shown messages (none while one loads), loading until its
    // answer; false, and nothing loading, when the request could not start.
    bool RequestNextPage(bool above);
    // The refreshes of shown messages (chat events 12, 13, 29, 34, 35, 46; names, pictures, members).
    void RegisterRefreshEvents();
    void RemoveRefreshEvents();
    void OnEventUpdateMessage(EventArgs& args);
    void OnEventFileStateChanged(EventArgs& args);
    void OnEventMessageSent(EventArgs& args);
    void OnEventMessageSending(EventArgs& args);
    // Chat event 34 (message id, the pictures that did not upload), 46 (match records, message
    // id) and the group's member list (24218, wparam the group).
    void OnEventRefreshImages(EventArgs& args);
    void OnEventMatchInfo(EventArgs& args);
    void OnEventGroupMembers(EventArgs& args);
    void OnEventContactInfoChanged(EventArgs& args);
    void OnEventUserInfoChanged();
    void OnEventFaceChanged(EventArgs& args);
    // The send status of the last row of the id (`row` set to it), null when none has one.
    CMsgStatus* LastStatusOf(const std::wstring& msg_id, CControlUI** row);
    // The IsSign answer: a signed receipt greys its confirm button out.
    void OnEventExtendData(EventArgs& args);
    CContainerUI* BarLayout() const;
    bool Shows(const CControlUI* item) const;
    // A sender's name: in a tribe as the tribe names the member, else his display name.
    std::wstring SenderName(const std::wstring& sender_id, bool tribe) const;

    void BringWindowToFront();

    int32_t m_nChatType = 0;
    std::wstring m_strSessionId;
    bool m_bTimeEveryMessage = false;
    uint64_t m_nOldestTime = std::numeric_limits<uint64_t>::max();
    uint64_t m_nNewestTime = 0;
    int m_nRemoteRecord = 0;
    bool m_bLoading = false;
    bool m_bNewestReached = true;
    bool m_bPageAbove = true;
    std::wstring m_sAboveAnchor;
    std::wstring m_sBelowAnchor;
    std::wstring m_sAroundAnchor;
    uint32_t m_nFirstRequest = 0;
    uint32_t m_nNextRequest = 0;
    uint32_t m_nAroundRequest = 0;
    bool m_bDeferredScrollToEnd = false;
    // A history page is being inserted: its rows are laid out together afterwards.
    bool m_bInsertingPage = false;
    bool m_bScrollToEnd = true;
    std::wstring m_sSearchText;
    CNewMsgTipUI* m_pNewMsgTip = nullptr;
    // IsSign requests not answered yet.
    std::set<uint32_t> m_pendingIsSign;
    EventHandler m_onExtendData;
    EventHandler m_onMediaDownloaded;
    std::vector<std::pair<UINT, EventHandler>> m_refreshHandlers;
    std::vector<std::pair<UINT, EventHandler>> m_pagingHandlers;
    // After midnight the separators take the texts of the new day.
    EventHandler m_onDateChanged;
    qel::talkpane::held_interface<qel::player::player_interface> m_player;
    // Not owned: used only while the view still shows it.
    CVoiceItem* m_pPlayingVoice = nullptr;
    bool m_bVoiceMessageEngine = false;
    menu_context m_menu;
    std::map<std::wstring, std::wstring> m_pendingSigns;
    std::vector<std::pair<UINT, EventHandler>> m_signHandlers;
    void RegisterSignEvents();
    void RemoveSignEvents();
    void OnSignReplySent(EventArgs& args);
    void OnSignReplyFailed(EventArgs& args);
    // A pressed button of a text, call, bundle or receipt row.
    void OnRowButton(RichItemNotify& notify);
    // Missing local file: offer the download (offline and group files) or say `fallback_key`.
    void OfferMissingFile(const std::wstring& path, const std::wstring& msg_id, const wchar_t* fallback_key);
    // The packets of the rows, for the menus, quotes and recalls: they leave the cache with the view.
    qel::talkpane::data_manager::packet_hold m_packets;
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

// The name a log line gives a chat type.
const wchar_t* ChatTypeName(int32_t chat_type);
// A file card's icon: the installed picture of the name's extension when that is plain
// ([A-Za-z0-9]{1,10}), else the generic one.
std::wstring FileIconOf(const std::wstring& file_name);
// The address begins with "http" in any letter case.
bool StartsWithHttp(const std::wstring& text);
// The map page's address for a location: "?location=<b>,<a>&content=<place><address>", each value
// percent-encoded.
std::wstring MapPageUrl(double coord_a, double coord_b, const std::wstring& place, const std::wstring& address);
// "%d:%02d" of a length in seconds.
std::wstring LengthText(int seconds);

}  // namespace UiLib::RichUI
