#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/event_center.h>

#include "talkpane/packets.h"
#include "talkpane/receive_holds.h"
#include "talkpane/transfer_item_owner.h"

namespace qel::file_trans {
class isession;
}  // namespace qel::file_trans

namespace qel::talkpane {

class ipeerfile_session;

// One file or folder sent to, or received from, a conversation: its transfer (peer to peer
// through the outside module, or offline through the file-transfer component), its state and
// the command page of that state. The list that holds it (its owner) shows its row through a
// view. Held by a shared pointer; UI thread only.
class listitem_file_transfer : public std::enable_shared_from_this<listitem_file_transfer> {
public:
    // States, also the command pages.
    enum : int32_t {
        kOnlineOffered = 0,
        kOnlineAsked = 1,
        kOnlineRunning = 2,
        kOfflineUpload = 3,
        kOfflineAsked = 4,
        kOfflineDownload = 5,
        kGroupUpload = 6,
    };
    enum : int32_t { kSending = 0, kReceiving = 1 };

    // What the list hands to SetPacket.
    struct receive_request {
        int32_t mode = 0;  // 0 offer to the user, 1 receive into LocalPath, 2 receive with save-as
        uint8_t flag = 0;
        int32_t resume_record_id = -1;
        std::wstring resume_path;
        packet_ptr packet;
    };

    listitem_file_transfer(transfer_item_owner& owner, transfer_item_view& view);
    ~listitem_file_transfer();
    listitem_file_transfer(const listitem_file_transfer&) = delete;
    listitem_file_transfer& operator=(const listitem_file_transfer&) = delete;

    // Registers the handlers of the plug-in's event centre (after construction: they hold the
    // item through its shared pointer).
    void OnInit();

    bool SendFile(const std::wstring& path);
    bool SetPacket(const receive_request& request);
    void OfflineReceive(bool save_as, const std::wstring& path);
    void OnlineReceive(bool save_as, const std::wstring& path, bool make_unique);
    bool OfflineCancelUpload();
    bool OfflineRefuse();
    bool OfflineCancelDownload();
    void OnlineCancelSend();
    void OnlineCancelRecv(bool remove);
    bool OnlineChangeOffline(bool notify);

    // The commands of the row's buttons, by control name.
    void OnClick(const std::wstring& control);

    // Window events of the chat window (the frame delivers them to every item).
    void OnPeerAccepted(const std::shared_ptr<packet_online_file>& packet);
    void OnPeerCancelSend(const std::shared_ptr<packet_online_file>& packet);
    void OnPeerCancelRecv(const std::shared_ptr<packet_online_file>& packet);
    // `frame` null: every frame.
    void OnCancelTransfers(const void* frame);
    void OnCountTransfers(int32_t kind, const void* frame, int32_t* counter) const;
    void OnReceiveAll(const void* frame);
    void OnSaveAllTo(const void* frame, const std::wstring& folder);

    // Read by the list.
    const std::wstring& file_path() const { return file_path_; }
    const std::wstring& msg_id() const { return msg_id_; }
    const std::wstring& file_id() const { return file_id_; }
    bool save_as_flag() const { return save_as_flag_; }
    int32_t state() const { return state_; }
    int32_t serial() const { return serial_; }
    int64_t transferred() const { return transferred_; }
    int64_t file_size() const { return file_size_; }
    const std::wstring& save_path() const { return save_path_; }
    int32_t direction() const { return direction_; }

private:
    std::wstring display_name() const;
    std::wstring GetFileExt() const;
    std::wstring size_text(int64_t bytes) const;
    void SetState(int32_t state);
    void UpdateProgress(int64_t speed, int64_t transferred);
    void UpdateSizeText();
    void UpdateIcon();
    void show_progress();
    void RemoveFromList();
    void UpdateListTitle();
    bool is_group() const;
    int32_t session_type() const;
    packet_ptr new_online_packet(int32_t state) const;

    void start_offline_upload(int32_t state);
    void replace_xfer_session(file_trans::isession* session);
    void close_peer_session();
    void SendOnlineOpcode(int32_t state);
    void OnlineFinish(int32_t state);
    void SaveResumeRecord();
    void OnDownloadOfflineFinish(int32_t result);
    // A conversation kind whose files go offline (one-to-one, own devices, groups).
    bool offline_kind() const;
    // A new offline-file packet of the conversation's kind, and one of this file received at
    // `save_path_`.
    std::shared_ptr<packet_base_offline> offline_packet() const;
    std::shared_ptr<packet_base_offline> received_packet() const;
    // An offered offline file that the store says was received already (elsewhere): the message
    // shows it received where it lies (true; the caller removes the item); false otherwise.
    bool take_stored_receive();
    void refuse_offered_name();
    void auto_receive();
    void answer_without_module(const packet_online_file& offer);

    // Handlers of the plug-in's event centre.
    void OnTransferProgress(UiLib::EventArgs& args);
    void OfflineUploadSuccess(UiLib::EventArgs& args);
    void OnDownloadFinished(UiLib::EventArgs& args);
    void OnPeerSessionEvent(UiLib::EventArgs& args);
    void OnSaveAsRequest(UiLib::EventArgs& args);
    void OnSaveAsPath(UiLib::EventArgs& args);
    void OnMessageRecalled(UiLib::EventArgs& args);
    void OnReceivedFileStored(UiLib::EventArgs& args);
    void UnregisterEvents();

    transfer_item_owner& owner_;
    transfer_item_view& view_;

    int32_t peer_version_ = 0;
    int32_t resume_record_id_ = -1;
    std::wstring sender_id_;
    std::wstring file_path_;
    std::wstring save_path_;
    // The name of the offline download under way, held until it ends.
    receive_hold held_name_;
    std::wstring resume_path_;
    int32_t direction_ = kSending;
    int64_t file_size_ = 0;
    bool is_folder_ = false;
    bool is_self_sync_ = true;
    std::wstring file_id_;
    int64_t transferred_ = 0;
    std::wstring file_url_;
    std::wstring msg_id_;
    file_trans::isession* xfer_session_ = nullptr;
    // Progress and ends of the transfer component are matched by this, in full 64 bits.
    uint64_t xfer_serial_ = 0;
    int32_t serial_;
    int32_t state_ = kOnlineOffered;
    ipeerfile_session* peer_session_ = nullptr;
    bool peer_closed_ = false;
    bool save_as_flag_ = false;

    std::vector<std::pair<uint32_t, std::unique_ptr<UiLib::EventHandler>>> handlers_;
};

}  // namespace qel::talkpane
