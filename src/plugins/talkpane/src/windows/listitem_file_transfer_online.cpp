// The peer-to-peer half of the file-transfer item, and the change of an offer to an offline
// upload.
#include <ctime>

#include "interface/data_interface.h"
#include "interface/ipeerfile.h"
#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/event_router.h"
#include "talkpane/file_helpers.h"
#include "talkpane/listitem_file_transfer.h"
#include "talkpane/local_events.h"
#include "talkpane/media_folders.h"
#include "talkpane/plugin_services.h"
#include "framework/received_names.h"
#include "talkpane/session_lookups.h"
#include "talkpane/util.h"
#include "transfer_item_parts.h"

namespace qel::talkpane {

namespace {

using namespace transfer_parts;

// The module's callbacks run on its threads: they only post the kind to the UI thread.
int32_t post_peer_event(int32_t kind, ipeerfile_session* session, bool sending) {
    get_event_center().PostEvent(events::EVT_ONLINE_FILE_STATE, static_cast<UiLib::WPARAM>(kind),
                                 sending ? 1 : 0, session);
    return 1;
}

}  // namespace

int32_t on_peer_send_callback(int32_t kind, ipeerfile_session* session) {
    return post_peer_event(kind, session, true);
}

int32_t on_peer_recv_callback(int32_t kind, ipeerfile_session* session) {
    return post_peer_event(kind, session, false);
}

void listitem_file_transfer::close_peer_session() {
    if (!peer_session_ || peer_closed_) return;
    peer_closed_ = true;
    if (auto* peer_file = services().peer_file) peer_file->close(peer_session_);
}

packet_ptr listitem_file_transfer::new_online_packet(int32_t state) const {
    auto packet = std::make_shared<packet_online_file>();
    packet->Fid = file_id_;
    packet->OnlineState = state;
    packet->SessionId = owner_.session_id();
    packet->SessionType = session_type();
    return packet;
}

void listitem_file_transfer::answer_without_module(const packet_online_file& offer) {
    // No module can take the offer: the sender learns it is refused, the user sees why.
    auto refusal = std::make_shared<packet_online_file>();
    refusal->Fid = offer.Fid;
    refusal->OnlineState = 105;
    refusal->SessionId = owner_.session_id();
    refusal->SessionType = session_type();
    if (!owner_.send_packet(refusal)) QEL_LOG_ERROR(L"send OnlineCancelRecv messageItem is null!");
    owner_.insert_tips_message(text(kTips, L"online_file_unsupported",
                                    {get_file_name(offer.SrcFileName), format_file_size(offer.FileSize)}),
                               kTipKindWarning, refusal);
}

void listitem_file_transfer::OnlineReceive(bool save_as, const std::wstring& path, bool make_unique) {
    if (!peer_session_) return;
    if (save_as) {
        get_event_center().PostEvent(events::EVT_ONLINE_FILE_ASK_SAVE_PATH,
                                     static_cast<UiLib::WPARAM>(serial_));
        return;
    }
    if (!path.empty()) {
        if (resume_record_id_ != -1) {
            resume_record_id_ = -1;
            resume_path_.clear();
            peer_session_->set_offset(0);
        }
        if (is_directory(path)) {
            save_path_ = kx::utility::received_file_target(path, file_path_, is_folder_, receive_path_held);
            if (save_path_.empty()) {
                refuse_offered_name();
                OnlineCancelRecv(true);
                return;
            }
        } else {
            const std::wstring folder = get_dir_path(path);
            if (!folder.empty() && is_directory(folder) && make_unique)
                save_path_ = make_unique_path(path, is_folder_);
        }
    } else if (resume_record_id_ != -1) {
        save_path_ = resume_path_;
    } else {
        save_path_ =
            kx::utility::received_file_target(config_manager::instance().get_recv_folder(), file_path_, is_folder_,
                                              receive_path_held);
        if (save_path_.empty()) {
            refuse_offered_name();
            OnlineCancelRecv(true);
            return;
        }
    }
    peer_session_->set_save_path(save_path_.c_str());
    view_.show_tip(text(kTips, L"offline_linking"));
    peer_session_->set_callback(&on_peer_recv_callback, this);
    services().peer_file->start(peer_session_);
    SetState(kOnlineRunning);
}

void listitem_file_transfer::OnPeerSessionEvent(UiLib::EventArgs& args) {
    if (!peer_session_ || args.lpParam != peer_session_) return;
    const bool receiving = args.lParam == 0;
    switch (static_cast<int32_t>(args.wParam)) {
        case 0:
            SendOnlineOpcode(receiving ? 104 : 101);
            return;
        case 1: {
            const int32_t result = peer_session_->get_result();
            if (result == -1 || result == -2) {
                if (receiving) SaveResumeRecord();
                OnlineFinish(receiving ? 108 : 110);
            } else if (result == 0) {
                OnlineFinish(receiving ? 107 : 109);
            }
            RemoveFromList();
            return;
        }
        case 2:
            if (!receiving) return;
            SaveResumeRecord();
            RemoveFromList();
            return;
        case 3:
            UpdateProgress(peer_session_->get_speed(), peer_session_->get_transferred());
            return;
        case 4:
            if (receiving) SaveResumeRecord();
            OnlineFinish(receiving ? 108 : 110);
            RemoveFromList();
            return;
        default:
            return;
    }
}

void listitem_file_transfer::SendOnlineOpcode(int32_t state) {
    if (!peer_session_) return;
    file_size_ = peer_session_->get_file_size();
    UpdateSizeText();
    auto packet = std::make_shared<packet_online_file>();
    if (state == 101) {
        packet->Fid = new_msg_id();
        sender_id_ = get_my_id();
        packet->SenderId = sender_id_;
    } else {
        packet->Fid = file_id_;
    }
    packet->OnlineState = state;
    packet->FileSize = file_size_;
    packet->SrcFileName = display_name();
    packet->IsFolder = is_folder_;
    packet->FileOffset = peer_session_->get_offset();
    packet->FileTime = peer_session_->get_file_time();
    const wchar_t* address = peer_session_->get_local_address();
    packet->IpAddress = address ? address : L"";
    packet->SessionId = owner_.session_id();
    packet->SessionType = session_type();
    file_id_ = packet->Fid;
    if (!owner_.send_packet(packet)) {
        QEL_LOG_ERROR(L"send opCode=%d messageItem is null!", state);
        return;
    }
    UpdateListTitle();
}

void listitem_file_transfer::OnPeerAccepted(const std::shared_ptr<packet_online_file>& packet) {
    if (!packet || packet->Fid != file_id_) return;
    view_.show_tip(text(kTips, L"offline_linking"));
    if (!peer_session_) return;
    peer_session_->set_peer_address(packet->IpAddress.c_str());
    peer_session_->set_offset(packet->FileOffset);
    peer_session_->connect();
    SetState(kOnlineRunning);
}

void listitem_file_transfer::OnlineCancelSend() {
    auto packet = new_online_packet(102);
    if (!owner_.send_packet(packet)) {
        QEL_LOG_ERROR(L"send OnlineCancelSend messageItem is null!");
        return;
    }
    close_peer_session();
    const std::wstring tip =
        transferred_ != 0
            ? text(kTips, L"me_abort_send_file",
                   {display_name(), format_file_size(file_size_), format_file_size(transferred_)})
            : text(kTips, L"me_cancel_send_file", {display_name(), format_file_size(file_size_)});
    owner_.insert_tips_message(tip, kTipKindWarning, packet);
    RemoveFromList();
}

void listitem_file_transfer::OnlineCancelRecv(bool remove) {
    auto packet = new_online_packet(105);
    if (!owner_.send_packet(packet)) {
        QEL_LOG_ERROR(L"send OnlineCancelRecv messageItem is null!");
        return;
    }
    close_peer_session();
    const std::wstring tip =
        transferred_ != 0
            ? text(kTips, L"me_abort_recv_file",
                   {display_name(), format_file_size(file_size_), format_file_size(transferred_)})
            : text(kTips, L"me_cancel_recv_file", {display_name(), format_file_size(file_size_)});
    owner_.insert_tips_message(tip, kTipKindWarning, packet);
    if (remove) RemoveFromList();
}

void listitem_file_transfer::OnPeerCancelSend(const std::shared_ptr<packet_online_file>& packet) {
    if (!packet || packet->Fid != file_id_) return;
    close_peer_session();
    const std::wstring tip =
        transferred_ != 0
            ? text(kTips, L"he_abort_send_file",
                   {display_name(), format_file_size(file_size_), format_file_size(transferred_)})
            : text(kTips, L"he_cancel_send_file", {display_name(), format_file_size(file_size_)});
    owner_.insert_tips_message(tip, kTipKindWarning, packet);
    RemoveFromList();
}

void listitem_file_transfer::OnPeerCancelRecv(const std::shared_ptr<packet_online_file>& packet) {
    if (!packet || packet->Fid != file_id_) return;
    close_peer_session();
    const std::wstring tip =
        transferred_ != 0
            ? text(kTips, L"he_abort_recv_file",
                   {display_name(), format_file_size(file_size_), format_file_size(transferred_)})
            : text(kTips, L"he_cancel_recv_file", {display_name(), format_file_size(file_size_)});
    owner_.insert_tips_message(tip, kTipKindWarning, packet);
    RemoveFromList();
}

bool listitem_file_transfer::OnlineChangeOffline(bool notify) {
    const int64_t size = get_file_size(file_path_);
    auto* global = services().global_data;
    const int32_t limit_mib = global && global->cfg_read_mgr ? global->cfg_read_mgr->max_off_file : 100;
    if (size > file_sending::offline_limit_bytes(limit_mib)) {
        owner_.insert_tips(text(kFiles, L"offline_size_limit", {display_name(), std::to_wstring(limit_mib)}),
                           kTipKindWarning);
        return false;
    }
    if (notify) {
        auto packet = std::static_pointer_cast<packet_online_file>(new_online_packet(103));
        packet->SrcFileName = display_name();
        packet->FileSize = size;
        if (!owner_.send_packet(packet)) {
            QEL_LOG_ERROR(L"send OnlineChangeOffline messageItem is null!");
            return false;
        }
    }
    close_peer_session();
    start_offline_upload(kOfflineUpload);
    return true;
}

void listitem_file_transfer::OnlineFinish(int32_t state) {
    if (state == 108 || state == 110) {
        owner_.insert_tips_message(
            text(kTips, state == 108 ? L"online_recv_fail" : L"online_send_fail",
                 {display_name(), format_file_size(transferred_), format_file_size(file_size_)}),
            kTipKindWarning, std::make_shared<packet_online_file>());
        return;
    }
    if (state != 107 && state != 109) return;
    auto packet = std::make_shared<packet_online_file>();
    packet->SenderId = sender_id_;
    packet->Fid = file_id_;
    packet->FileSize = file_size_;
    packet->IsFolder = is_folder_;
    packet->OnlineState = state;
    packet->SrcFileName = file_path_;
    packet->SessionId = owner_.session_id();
    packet->DstFileName = direction_ == kReceiving ? save_path_ : file_path_;
    packet->SessionType = session_type();
    owner_.insert_message(sender_id_ == get_my_id(), true, packet);
    store_in_background(packet);
}

void listitem_file_transfer::SaveResumeRecord() {
    if (transferred_ == 0 || sender_id_ == get_my_id() || resume_record_id_ != -1 || peer_version_ <= 0)
        return;
    auto* global = services().global_data;
    auto* records = services().recv_file_records;
    data::irecv_file_info* record = nullptr;
    if (!global || !global->root || !records || !global->root->create_recv_file_info(&record) || !record)
        return;
    const auto cut = save_path_.find_last_of(L"/\\");
    const bool has_folder = cut != std::wstring::npos && cut >= 1;
    record->msgid->assign(msg_id_.c_str());
    record->file_type = 0;
    record->file_name->assign((has_folder ? save_path_.substr(cut + 1) : save_path_).c_str());
    record->file_path->assign((has_folder ? save_path_.substr(0, cut) : std::wstring()).c_str());
    record->date_time = static_cast<int64_t>(std::time(nullptr));
    record->is_folder = is_folder_ ? 1 : 0;
    record->offline = 0;
    record->size = file_size_;
    record->sender_id->assign(sender_id_.c_str());
    record->receive_id->assign(get_my_id().c_str());
    record->sender_name->assign(get_session_name(e_single_chat, sender_id_).c_str());
    record->receive_name->assign(get_session_name(e_single_chat, get_my_id()).c_str());
    record->trans_flag = 0;
    record->retrans = 1;
    records->replace(record);
    record->release();
}

}  // namespace qel::talkpane
