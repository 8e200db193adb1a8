/*
 * Drives one file in a conversation's transfer list, from the offer to its end, as sender or
 * receiver, either directly between peers or through an upload and a later download. SendFile or
 * SetPacket fills the item and sets its first state; from then on button clicks, the list's bulk
 * calls and events move it along. Events reach all items, so each compares a transfer serial, its
 * own item serial or a message id before it reacts. state_ decides what a bulk call does and which
 * page the view shows. Finished, refused and cancelled transfers usually end by leaving a message
 * and taking the item off the list through its owner.
 */
#include "talkpane/listitem_file_transfer.h"

#include <ctime>

#include "filexfer/isession.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/ipeerfile.h"
#include "interface/log_interface.h"
#include "interface/pub/chat_message.h"
#include "interface/talkpane_interface.h"
#include "talkpane/data_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/file_helpers.h"
#include "talkpane/file_send_checks.h"
#include "talkpane/file_sender.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/local_events.h"
#include "talkpane/media_folders.h"
#include "talkpane/plugin_services.h"
#include "framework/received_names.h"
#include "talkpane/session_lookups.h"
#include "talkpane/util.h"
#include "transfer_item_parts.h"

namespace qel::talkpane {

int32_t on_peer_send_callback(int32_t kind, ipeerfile_session* session);

namespace {

namespace fu = file_upload_utils;
using namespace transfer_parts;

// Only touched on the UI thread.
int32_t g_item_serials = 0;

}  // namespace

listitem_file_transfer::listitem_file_transfer(transfer_item_owner& owner, transfer_item_view& view)
    : owner_(owner), view_(view), serial_(++g_item_serials) {}

// The peer session was given a bare pointer to this item for its callback, so it is closed before
// anything else goes. References to both sessions are released only if they are still held.
listitem_file_transfer::~listitem_file_transfer() {
    close_peer_session();
    if (peer_session_) peer_session_->release();
    UnregisterEvents();
    if (xfer_session_) xfer_session_->release();
}

// Must run once a shared_ptr owns the item: weak_from_this gives an empty pointer before that, and
// then no handler would ever do anything.
void listitem_file_transfer::OnInit() {
    view_.show_progress(0);
    // Every handler holds the item while it runs: the list may release it on removal.
    auto add = [this](uint32_t id, void (listitem_file_transfer::*handler)(UiLib::EventArgs&)) {
        std::weak_ptr<listitem_file_transfer> weak = weak_from_this();
        auto function = std::make_unique<UiLib::EventHandler>([weak, handler](UiLib::EventArgs& args) {
            if (auto self = weak.lock()) (self.get()->*handler)(args);
        });
        // The event centre keeps the bare address. Each function sits in its own unique_ptr, so
        // the address stays the same while handlers_ grows.
        get_event_center().RegisterEvent(id, function.get());
        handlers_.emplace_back(id, std::move(function));
    };
    add(events::EVT_FILE_UPLOAD_PROGRESS, &listitem_file_transfer::OnTransferProgress);
    add(events::EVT_FILE_UPLOAD_FINISHED, &listitem_file_transfer::OfflineUploadSuccess);
    add(events::EVT_FILE_DOWNLOAD_PROGRESS, &listitem_file_transfer::OnTransferProgress);
    add(events::EVT_FILE_DOWNLOAD_FINISHED, &listitem_file_transfer::OnDownloadFinished);
    add(events::EVT_ONLINE_FILE_STATE, &listitem_file_transfer::OnPeerSessionEvent);
    // The direct and the offline variant share one handler, which tells them apart by the event
    // id.
    add(events::EVT_ONLINE_FILE_ASK_SAVE_PATH, &listitem_file_transfer::OnSaveAsRequest);
    add(events::EVT_OFFLINE_FILE_ASK_SAVE_PATH, &listitem_file_transfer::OnSaveAsRequest);
    add(events::EVT_ONLINE_FILE_SAVE_PATH, &listitem_file_transfer::OnSaveAsPath);
    add(events::EVT_OFFLINE_FILE_SAVE_PATH, &listitem_file_transfer::OnSaveAsPath);
    add(kx::events::EVT_MESSAGE_RECALLED, &listitem_file_transfer::OnMessageRecalled);
    add(kx::events::EVT_RECEIVED_FILE_STORED, &listitem_file_transfer::OnReceivedFileStored);
}

void listitem_file_transfer::UnregisterEvents() {
    // Every handler is taken off the event centre before clear destroys it; the other way round
    // the centre would hold dead addresses.
    for (auto& [id, handler] : handlers_) get_event_center().RemoveEvent(id, handler.get());
    handlers_.clear();
}

// --- what every item shows ---------------------------------------------------------------

std::wstring listitem_file_transfer::display_name() const {
    // file_path_ is a full path when sending and the offered name when receiving; in both cases
    // only its last part is shown.
    return get_file_name(file_path_);
}

// Takes what follows the last dot, without the dot: "a.tar.gz" gives "gz", a name without a dot
// gives empty text.
std::wstring listitem_file_transfer::GetFileExt() const {
    const auto dot = file_path_.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : file_path_.substr(dot + 1);
}

std::wstring listitem_file_transfer::size_text(int64_t bytes) const {
    return format_file_size(bytes);
}

void listitem_file_transfer::show_progress() {
    // Calculated in double, so a large byte count times 100 cannot overflow: 50 of 200 bytes gives
    // 25. A size of 0 shows 0 and avoids a division by zero.
    const int32_t percent =
        file_size_ > 0
            ? static_cast<int32_t>(static_cast<double>(transferred_) * 100 / static_cast<double>(file_size_))
            : 0;
    view_.show_progress(percent);
}

// Draws the progress from transferred_ as it is now, so callers reset that field before they
// change the state.
void listitem_file_transfer::SetState(int32_t state) {
    show_progress();
    state_ = state;
    view_.select_page(state);
}

void listitem_file_transfer::UpdateProgress(int64_t speed, int64_t transferred) {
    transferred_ = transferred;
    show_progress();
    view_.show_tip(size_text(speed) + L"/S");
    UpdateSizeText();
}

// Shows "(done/total)", or just "(total)" as long as nothing has been transferred.
void listitem_file_transfer::UpdateSizeText() {
    std::wstring size = L"(";
    if (transferred_ != 0) size += size_text(transferred_) + L"/";
    view_.show_size(size + size_text(file_size_) + L")");
    view_.show_name(display_name());
}

void listitem_file_transfer::UpdateIcon() {
    view_.show_icon(GetFileExt(), is_folder_);
}

void listitem_file_transfer::RemoveFromList() {
    // The owner may let go of the item here, so callers make this their last step.
    owner_.remove_item(this);
}

void listitem_file_transfer::UpdateListTitle() {
    owner_.update_title();
}

bool listitem_file_transfer::is_group() const {
    return owner_.chat_type() == e_tribe_chat;
}

// The same numbers the packets carry as SessionType: 2 for a group, 1 otherwise.
int32_t listitem_file_transfer::session_type() const {
    return is_group() ? 2 : 1;
}

void listitem_file_transfer::OnTransferProgress(UiLib::EventArgs& args) {
    const auto serial = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(args.lpParam));
    // Progress of every running transfer arrives here, and the serial picks out this item's. 0
    // means no session was ever started, so it never matches.
    if (serial == 0 || serial != xfer_serial_) return;
    UpdateProgress(static_cast<int64_t>(args.wParam), static_cast<int64_t>(args.lParam));
}

// --- sending ----------------------------------------------------------------------------

bool listitem_file_transfer::SendFile(const std::wstring& path) {
    if (path.empty()) return false;
    file_path_ = path;
    direction_ = kSending;
    is_folder_ = is_directory(path);
    // A folder is not offered for an offline upload, and its size is not determined here; only a
    // single file gets one.
    if (is_folder_) {
        view_.hide_command(L"btnSendOffline");
    } else {
        file_size_ = get_file_size(path);
    }
    // Without the peer-to-peer module an upload cannot become a direct transfer.
    if (!services().peer_file) view_.hide_command(L"btnSendOnline");
    view_.hide_tip();
    transferred_ = 0;
    SetState(kOnlineOffered);
    UpdateIcon();
    UpdateSizeText();

    const int32_t chat_type = owner_.chat_type();
    if (chat_type == e_tribe_chat) {
        start_offline_upload(kGroupUpload);
        return true;
    }
    if (chat_type != e_single_chat && chat_type != e_d2d_chat) return true;

    // Without the peer-to-peer module a direct transfer is impossible: as for an unreachable peer.
    const bool reachable = file_sending::peer_reachable(owner_.session_id());
    // Three cases go offline without trying a direct transfer: the file was confirmed beforehand,
    // the chat is of the d2d kind, or the peer cannot be reached.
    if (owner_.file_confirmed() || chat_type == e_d2d_chat || !reachable) {
        // Only a peer who is away is told of: without the module a reachable peer's file goes
        // offline too, and "the peer is not online" would be untrue.
        if (!owner_.file_confirmed() && !is_user_status_visible(owner_.session_id()))
            owner_.show_status_tip(text(L"frame_chat", L"not_online_change_offline"), 15);
        OnlineChangeOffline(false);
        return true;
    }
    auto* peer_file = services().peer_file;
    if (!peer_file->create_session(&peer_session_) || !peer_session_) return false;
    // The mode combines direction and kind: 0 sends a file and 2 a folder, while SetPacket uses 1
    // and 3 for receiving them.
    peer_session_->set_mode(is_folder_ ? 2 : 0);
    peer_session_->set_option(1);
    peer_session_->set_file_path(path.c_str());
    // The session gets a bare pointer to the item as its context; the destructor closes the
    // session for this reason.
    peer_session_->set_callback(&on_peer_send_callback, this);
    return peer_file->start(peer_session_);
}

// The caller's state tells a group upload from a single one. Progress starts again from 0, since a
// direct transfer may have moved it before.
void listitem_file_transfer::start_offline_upload(int32_t state) {
    transferred_ = 0;
    SetState(state);
    view_.show_tip(text(kTips, L"offline_linking"));
    if (file_trans::isession* session = fu::upload_offline_asyn(file_path_)) {
        replace_xfer_session(session);
        UpdateListTitle();
    }
}

// The serial always follows the new session, so late events of the replaced one no longer match.
// The item takes over the reference it is given and releases the old one.
void listitem_file_transfer::replace_xfer_session(file_trans::isession* session) {
    if (xfer_session_) xfer_session_->release();
    xfer_session_ = session;
    xfer_serial_ = session ? session->get_id() : 0;
}

// Ends an upload by its result: 0 sends the message, -1 leaves a warning, 1 sets the progress back
// to 0 and keeps the item, and any other value just removes it.
void listitem_file_transfer::OfflineUploadSuccess(UiLib::EventArgs& args) {
    const auto result = std::static_pointer_cast<fu::upload_result>(args.spParam1);
    if (!result || result->serial != xfer_serial_ || xfer_serial_ == 0) return;
    const int32_t chat_type = owner_.chat_type();
    std::shared_ptr<packet_base_offline> packet;
    if (chat_type == e_single_chat || chat_type == e_d2d_chat) {
        packet = std::make_shared<packet_offline_file>();
        packet->SessionType = 1;
    } else if (chat_type == e_tribe_chat) {
        packet = std::make_shared<packet_group_send_file>();
        packet->SessionType = 2;
    } else {
        return;
    }
    packet->SessionId = owner_.session_id();
    // The stored record names its sender: a peer's message naming this file's id is not its.
    packet->SenderId = get_my_id();
    packet->FileName = display_name();
    packet->FileSize = file_size_;
    if (result->result == 0) {
        packet->FileUrl = result->reference;
        packet->FileMd5 = result->md5;
        // FileState tells the outcomes apart: 2 for a file sent, 3 for one refused or cancelled, 4
        // for one received.
        packet->FileState = 2;
        packet->FileId = new_msg_id();
        packet->LocalPath = file_path_;
        // Sending comes before showing and storing, so a message that could not be sent leaves
        // neither a bubble nor a record.
        if (!owner_.send_packet(packet)) {
            QEL_LOG_ERROR(L"send OfflineUploadSuccess messageItem is null!");
            return;
        }
        owner_.insert_message(true, true, packet);
        store_in_background(packet);
        RemoveFromList();
    } else if (result->result == -1) {
        auto failed = std::make_shared<packet_offline_file>();
        failed->LocalPath = file_path_;
        owner_.insert_tips_message(text(kTips, L"me_upload_file_fail",
                                        {display_name(), size_text(transferred_), size_text(file_size_)}),
                                   kTipKindWarning, failed);
        RemoveFromList();
    } else if (result->result == 1) {
        transferred_ = 0;
        view_.show_progress(0);
    } else {
        RemoveFromList();
    }
}

// False means that nothing was cancelled, and the item then stays as it is. The tip's packet
// carries the local path of the file.
bool listitem_file_transfer::OfflineCancelUpload() {
    if (!fu::cancel_file_session(xfer_session_)) return false;
    // The cancel released the session.
    xfer_session_ = nullptr;
    auto tip = std::make_shared<packet_offline_file>();
    tip->LocalPath = file_path_;
    owner_.insert_tips_message(
        text(kTips, L"me_cancel_offline", {display_name(), size_text(transferred_), size_text(file_size_)}),
        kTipKindWarning, tip);
    RemoveFromList();
    return true;
}

// --- receiving offline ----------------------------------------------------------------------

bool listitem_file_transfer::SetPacket(const receive_request& request) {
    const packet_ptr& packet = request.packet;
    if (!packet) return false;
    sender_id_ = packet->SenderId;
    if (packet->PacketType == packet_type_online_file) {
        auto online = std::dynamic_pointer_cast<packet_online_file>(packet);
        if (!online) return false;
        auto* peer_file = services().peer_file;
        if (!peer_file) {
            answer_without_module(*online);
            return false;
        }
        if (!peer_file->create_session(&peer_session_) || !peer_session_) return false;
        // Only the lower 32 bits hold the peer's version: 0x100000002 gives 2.
        peer_version_ = static_cast<int32_t>(online->Version & 0xffffffff);
        file_path_ = online->SrcFileName;
        is_folder_ = online->IsFolder;
        file_size_ = online->FileSize;
        file_id_ = online->Fid;
        // 3 receives a folder, 1 a file, as counterparts to the 2 and 0 of the sending side.
        peer_session_->set_mode(is_folder_ ? 3 : 1);
        peer_session_->set_peer_address(online->IpAddress.c_str());
        peer_session_->set_file_path(online->SrcFileName.c_str());
        peer_session_->set_file_size(online->FileSize);
        peer_session_->set_file_time(online->FileTime);
        peer_session_->set_offset(online->FileOffset);
        transferred_ = 0;
        SetState(kOnlineAsked);
        // -1 stands for a fresh transfer. Any other id continues an earlier one, whose offset
        // counts as done: 300 of 1200 bytes shows 25 percent at once. This comes after SetState,
        // which has just drawn 0.
        if (request.resume_record_id != -1) {
            resume_record_id_ = request.resume_record_id;
            if (!request.resume_path.empty()) resume_path_ = request.resume_path;
            view_.set_accept_text(text(kFiles, L"goon_reciv"));
            transferred_ = online->FileOffset;
            show_progress();
        }
    } else if (packet->PacketType == packet_type_offline_file ||
               packet->PacketType == packet_type_group_send_file) {
        auto offline = std::dynamic_pointer_cast<packet_base_offline>(packet);
        if (!offline) return false;
        // The offline kinds carry single files only, so the flag is fixed and not read from the
        // packet.
        is_folder_ = false;
        file_size_ = offline->FileSize;
        file_id_ = offline->FileId;
        file_url_ = offline->FileUrl;
        file_path_ = offline->FileName;
        transferred_ = 0;
        SetState(kOfflineAsked);
    } else {
        return false;
    }
    msg_id_ = packet->MsgId;
    is_self_sync_ = packet->IsSelfSync;
    direction_ = kReceiving;
    UpdateIcon();
    UpdateSizeText();
    // A group item names the sender, since any member may have sent the file. Elsewhere the peer
    // is known and the local time is shown instead, such as "09:05".
    if (packet->PacketType == packet_type_group_send_file) {
        view_.show_tip(get_session_name(e_single_chat, sender_id_));
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        wchar_t clock[16];
        swprintf(clock, 16, L"%02d:%02d", local.tm_hour, local.tm_min);
        view_.show_tip(clock);
    }
    // A card's receive goes to the receive folder under a free name: the card's path may be a
    // message's text, and a file of the user's may lie there.
    if (packet->PacketType != packet_type_online_file && (request.mode == 1 || request.mode == 2)) {
        OfflineReceive(request.mode == 2, L"");
        return true;
    }
    auto_receive();
    return true;
}

// Starts the receive without a click if the user's settings allow it for this sender. The offer
// simply stays in the list when no rule applies.
void listitem_file_transfer::auto_receive() {
    auto* global = services().global_data;
    if (!global || !global->cfg_mgr) return;
    // The three switches are copied under the lock, which is given back before the lookups and the
    // transfer begin.
    global->cfg_mgr->lock();
    const bool all = global->cfg_mgr->recv_file_all != 0;
    const bool colleagues = global->cfg_mgr->recv_file_colleauge != 0;
    const bool friends = global->cfg_mgr->recv_file_friend != 0;
    global->cfg_mgr->unlock();
    const auto sender = static_cast<uint32_t>(std::wcstoul(sender_id_.c_str(), nullptr, 10));
    const wchar_t* key = nullptr;
    // The first switch that is on decides alone. With both colleagues and friends on, a friend who
    // is no colleague is not received automatically.
    if (all) {
        key = L"me_auto_recv_file_all";
    } else if (colleagues) {
        // Only colleagues then: a friend outside the directory's enterprises waits for a click.
        if (sender != 0 && global->enterprise_mgr && global->enterprise_mgr->is_member_in_any_ent(sender))
            key = L"me_auto_recv_file_colleauge";
    } else if (friends && global->buddy_mgr && global->buddy_mgr->FindFriend(sender)) {
        key = L"me_auto_recv_file_friend";
    }
    if (!key) return;
    const std::wstring tip = text(kTips, key, {display_name(), size_text(file_size_)});
    // A direct offer and a stored one need different calls; SetPacket has set the state before
    // coming here, so it tells which.
    if (state_ == kOnlineAsked) {
        OnlineReceive(false, L"", true);
    } else {
        OfflineReceive(false, L"");
    }
    owner_.insert_tips(tip, kTipKindInfo);
}

void listitem_file_transfer::refuse_offered_name() {
    // Only the length of the name goes into the log, while the user's tip shows the name itself.
    QEL_LOG_ERROR(L"listitem_file_transfer refused the offered name, length=%d", static_cast<int>(file_path_.size()));
    owner_.insert_tips(text(kTips, L"file_name_refused", {file_path_}), kTipKindWarning);
}

// Downloads a stored file in one of three ways. With save_as it only asks for a place, and
// OnSaveAsPath calls again with the answer. A path that is not a folder is taken as the full
// target. A folder, or no path at all, leaves the name to be derived from the offer.
void listitem_file_transfer::OfflineReceive(bool save_as, const std::wstring& path) {
    save_as_flag_ = save_as;
    if (save_as) {
        // The event carries the item's serial, by which OnSaveAsRequest finds the right item.
        get_event_center().PostEvent(events::EVT_OFFLINE_FILE_ASK_SAVE_PATH,
                                     static_cast<UiLib::WPARAM>(serial_));
        return;
    }
    if (!path.empty() && !is_directory(path)) {
        const std::wstring folder = get_dir_path(path);
        if (!folder.empty() && is_directory(folder)) save_path_ = path;
    } else {
        // The offered name never chooses the folder.
        const std::wstring folder = path.empty() ? config_manager::instance().get_recv_folder() : path;
        // receive_path_held lets the choice avoid names that other running receives have reserved,
        // although no file lies there yet.
        const std::wstring target =
            kx::utility::received_file_target(folder, file_path_, is_folder_, receive_path_held);
        // An empty target means that no usable path came out of the offered name, so the user is
        // told and nothing starts.
        if (target.empty()) {
            refuse_offered_name();
            return;
        }
        save_path_ = target;
    }
    // A target in use by something else cannot be written, so the file moves to a free name and
    // the tip tells the user both names.
    if (is_file_locked(save_path_)) {
        const std::wstring moved = kx::utility::free_path(save_path_, is_folder_, receive_path_held);
        owner_.insert_tips(text(kTips, L"file_save_occupy_rename",
                                {get_dir_path(save_path_), get_file_name(save_path_), get_file_name(moved)}),
                           kTipKindInfo);
        save_path_ = moved;
    }
    // Nothing lies under the name until the download is whole: the name is held meanwhile.
    held_name_.hold(save_path_);
    if (file_trans::isession* session =
            fu::download_offline_asyn(file_url_, save_path_, static_cast<uint64_t>(file_size_))) {
        view_.show_tip(text(kTips, L"offline_linking"));
        transferred_ = 0;
        SetState(kOfflineDownload);
        replace_xfer_session(session);
    } else {
        // No download came about, so the reserved name is given back for others to use.
        held_name_.release();
    }
    UpdateListTitle();
}

void listitem_file_transfer::OnDownloadFinished(UiLib::EventArgs& args) {
    // The serial travels in lParam here and the result in wParam, unlike in the progress event.
    if (xfer_serial_ == 0 || static_cast<uint64_t>(args.lParam) != xfer_serial_) return;
    OnDownloadOfflineFinish(static_cast<int32_t>(static_cast<intptr_t>(args.wParam)));
    // The item goes whatever the result was; the message left in the conversation is what tells
    // the user about it.
    RemoveFromList();
}

std::shared_ptr<packet_base_offline> listitem_file_transfer::offline_packet() const {
    if (is_group()) return std::make_shared<packet_group_send_file>();
    return std::make_shared<packet_offline_file>();
}

// Describes the file as received, for a finished download and for one found already stored. MsgId
// is left out on purpose of the shared part: the callers set it themselves.
std::shared_ptr<packet_base_offline> listitem_file_transfer::received_packet() const {
    const bool group = is_group();
    auto packet = offline_packet();
    packet->SenderId = sender_id_;
    packet->FileName = display_name();
    packet->FileSize = file_size_;
    packet->FileState = 4;
    // The user's own file, for instance one sent from elsewhere under the same account, does not
    // count as received.
    packet->IsRecv = sender_id_ != get_my_id();
    packet->FileId = file_id_;
    packet->FileUrl = file_url_;
    packet->LocalPath = save_path_;
    if (!group) packet->IsSelfSync = is_self_sync_;
    packet->SessionType = group ? 2 : 1;
    packet->SessionId = owner_.session_id();
    return packet;
}

bool listitem_file_transfer::offline_kind() const {
    const int32_t chat_type = owner_.chat_type();
    return chat_type == e_tribe_chat || chat_type == e_single_chat || chat_type == e_d2d_chat;
}

void listitem_file_transfer::OnReceivedFileStored(UiLib::EventArgs&) {
    // The event's content is not used: each waiting item looks its own file up instead.
    if (take_stored_receive()) RemoveFromList();
}

// Settles an offer whose file is already on disk. Only an offer still waiting qualifies; a running
// download is left alone. True asks the caller to remove the item.
bool listitem_file_transfer::take_stored_receive() {
    if (state_ != kOfflineAsked || direction_ != kReceiving || !offline_kind()) return false;
    // Sender and file id are looked up together, so the same id from another sender does not
    // match.
    const std::wstring stored = data_manager::received_offline_path(file_id_, sender_id_);
    if (stored.empty()) return false;
    // Received through another road (a file-record panel, a card): the offer is that file, taken
    // where it lies, and the message shows it received as after the list's own receive.
    save_path_ = stored;
    auto packet = received_packet();
    // With the offer's own message id the listeners can update the existing message.
    packet->MsgId = msg_id_;
    get_event_center().SendEvent(events::EVT_OFFLINE_FILE_DOWNLOADED, 0, 0, std::static_pointer_cast<void>(packet));
    return true;
}

void listitem_file_transfer::OnDownloadOfflineFinish(int32_t result) {
    if (!offline_kind()) return;
    // The packet takes save_path_ first, and then the name is given back for every result, as the
    // download no longer needs it.
    auto packet = received_packet();
    held_name_.release();
    if (result == 0) {
        // After a save-as the copy is a file of its own, not the offering message.
        if (!save_as_flag_) packet->MsgId = msg_id_;
        store_in_background(packet);
        get_event_center().SendEvent(events::EVT_OFFLINE_FILE_DOWNLOADED, 0, 0,
                                     std::static_pointer_cast<void>(packet));
    }
    // Only -1 leaves a failure message. Results other than 0 and -1 leave none, and the caller
    // still removes the item.
    if (result == -1) {
        auto failed = offline_packet();
        failed->SenderId = sender_id_;
        failed->FileId = file_id_;
        failed->FileMd5 = file_id_;
        failed->FileName = display_name();
        failed->FileSize = file_size_;
        failed->FileUrl = file_url_;
        failed->LocalPath = save_path_;
        failed->DownloadFailed = 1;
        owner_.insert_message(false, true, failed);
    }
}

// Turns an offer down: a message in state 3 goes into the conversation and the file record is
// stored. In other chat types the item is just removed.
bool listitem_file_transfer::OfflineRefuse() {
    const int32_t chat_type = owner_.chat_type();
    if (chat_type == e_single_chat || chat_type == e_d2d_chat || chat_type == e_tribe_chat) {
        std::shared_ptr<packet_base_offline> packet;
        if (chat_type == e_tribe_chat) {
            packet = std::make_shared<packet_group_send_file>();
            packet->SessionType = 2;
        } else {
            packet = std::make_shared<packet_offline_file>();
            packet->SessionType = 1;
        }
        packet->SenderId = sender_id_;
        packet->MsgId = msg_id_;
        packet->FileId = file_id_;
        packet->FileName = display_name();
        packet->FileSize = file_size_;
        packet->FileUrl = file_url_;
        packet->SessionId = owner_.session_id();
        packet->FileState = 3;
        owner_.insert_message(false, true, packet);
        data_manager::insert_file(packet);
    }
    RemoveFromList();
    return true;
}

bool listitem_file_transfer::OfflineCancelDownload() {
    // Without a running session, or when the cancel fails, the item is left unchanged and false is
    // returned.
    if (!xfer_session_ || !fu::cancel_file_session(xfer_session_)) return false;
    // The cancel has used up the reference, so the pointer is dropped here or the destructor would
    // release it a second time.
    xfer_session_ = nullptr;
    held_name_.release();
    std::shared_ptr<packet_base_offline> packet;
    if (is_group()) {
        packet = std::make_shared<packet_group_send_file>();
        packet->SessionType = 2;
        packet->SessionId = owner_.session_id();
    } else {
        packet = std::make_shared<packet_offline_file>();
    }
    packet->SenderId = sender_id_;
    packet->MsgId = msg_id_;
    packet->FileId = file_id_;
    packet->FileMd5 = file_id_;
    packet->FileName = display_name();
    packet->FileSize = file_size_;
    packet->FileUrl = file_url_;
    packet->LocalPath = save_path_;
    packet->FileState = 3;
    owner_.insert_message(false, true, packet);
    RemoveFromList();
    return true;
}

// --- save-as, commands and window events --------------------------------------------------

void listitem_file_transfer::OnSaveAsRequest(UiLib::EventArgs& args) {
    // Every item receives the request, and only the one with this serial opens the dialog, so the
    // user is asked once.
    if (static_cast<int32_t>(args.wParam) != serial_) return;
    std::wstring chosen;
    // Cancelling the dialog changes nothing: the offer keeps waiting in its state.
    if (!owner_.choose_save_path(display_name(), GetFileExt(), chosen) || chosen.empty()) return;
    const uint32_t answer = args.id == events::EVT_ONLINE_FILE_ASK_SAVE_PATH
                                ? events::EVT_ONLINE_FILE_SAVE_PATH
                                : events::EVT_OFFLINE_FILE_SAVE_PATH;
    // The serial is passed on unchanged, so the answer comes back to the same item in
    // OnSaveAsPath.
    get_event_center().SendEvent(answer, args.wParam, 0, std::make_shared<std::wstring>(chosen));
}

void listitem_file_transfer::OnSaveAsPath(UiLib::EventArgs& args) {
    if (static_cast<int32_t>(args.wParam) != serial_ || !args.spParam1) return;
    save_path_ = *std::static_pointer_cast<std::wstring>(args.spParam1);
    // Both calls pass false for save_as, since the place is known now and asking again would go
    // round in circles.
    if (args.id == events::EVT_ONLINE_FILE_SAVE_PATH) {
        OnlineReceive(false, save_path_, false);
    } else {
        OfflineReceive(false, save_path_);
    }
}

void listitem_file_transfer::OnMessageRecalled(UiLib::EventArgs& args) {
    const auto* recalled = pub::received_message(static_cast<const kx::event_param*>(args.lpParam));
    if (!recalled || !recalled->message) {
        QEL_LOG_ERROR(L"pMsg is nullptr!!!");
        return;
    }
    // Items that send have no message id, because only SetPacket sets one; the empty check keeps
    // them out of the comparison.
    if (msg_id_.empty() || recalled->message->msgId != msg_id_) return;
    // The recalled file is no longer to be fetched, so a running download is stopped before the
    // item disappears.
    fu::cancel_file_session(xfer_session_);
    xfer_session_ = nullptr;
    RemoveFromList();
}

// Maps the buttons of the view's pages to actions by their control names; unknown names do
// nothing. The offline buttons work on the stored file, the others on the direct session.
void listitem_file_transfer::OnClick(const std::wstring& control) {
    if (control == L"btnSendCancel") {
        OnlineCancelSend();
    } else if (control == L"btnRecivCancel") {
        OnlineCancelRecv(true);
    } else if (control == L"btnCancelOffline" || control == L"btnCancelGroupFile") {
        OfflineCancelUpload();
    } else if (control == L"btnOfflineRecivCancel") {
        OfflineRefuse();
    } else if (control == L"btnCancelDownloading") {
        OfflineCancelDownload();
    } else if (control == L"btnSendOffline") {
        OnlineChangeOffline(true);
    } else if (control == L"btnSendOnline") {
        fu::cancel_file_session(xfer_session_);
        xfer_session_ = nullptr;
        transferred_ = 0;
        SetState(kOnlineOffered);
        // Has to happen before SendFile, which would otherwise take the confirmed file as a reason
        // to go offline again.
        owner_.clear_file_confirmed();
        // SendFile assigns file_path_ from its parameter, so it gets a copy and not a reference to
        // the field itself.
        const std::wstring path = file_path_;
        SendFile(path);
    } else if (control == L"btnOfflineSaveAs") {
        OfflineReceive(true, L"");
    } else if (control == L"btnOfflineReciv") {
        // The file may have been received by another road in the meantime; then it is taken from
        // there and not downloaded again.
        if (take_stored_receive()) {
            RemoveFromList();
        } else {
            OfflineReceive(false, L"");
        }
    } else if (control == L"btnReciv") {
        OnlineReceive(false, L"", true);
    } else if (control == L"btnSaveAs") {
        OnlineReceive(true, L"", false);
    } else if (control == L"btnCancelTransfer") {
        // One button serves both directions of a running direct transfer, so the direction decides
        // which side is cancelled.
        if (direction_ == kReceiving) {
            OnlineCancelRecv(false);
        } else {
            OnlineCancelSend();
        }
    }
}

// Cancels the item in the way its state calls for. A null frame addresses the items of all frames,
// any other value only those of that frame.
void listitem_file_transfer::OnCancelTransfers(const void* frame) {
    if (frame && frame != owner_.frame()) return;
    switch (state_) {
        case kOnlineOffered:
            OnlineCancelSend();
            break;
        case kOnlineAsked:
            // An offer not yet accepted is cancelled with true, a running receive further down
            // with false, as the buttons do too.
            OnlineCancelRecv(true);
            break;
        case kOnlineRunning:
            if (direction_ == kReceiving) {
                OnlineCancelRecv(false);
            } else {
                OnlineCancelSend();
            }
            break;
        case kOfflineUpload:
        case kGroupUpload:
            OfflineCancelUpload();
            break;
        case kOfflineAsked:
            OfflineRefuse();
            break;
        case kOfflineDownload:
            OfflineCancelDownload();
            break;
        default:
            break;
    }
}

// Adds to a counter shared by all items, so the caller sets it to its starting value. Kind 0
// counts every item, 1 the waiting, 2 the running, 3 both. An item in kOfflineDownload thus counts
// for 0, 2 and 3, an upload only for 0.
void listitem_file_transfer::OnCountTransfers(int32_t kind, const void* frame, int32_t* counter) const {
    if (!counter || (frame && frame != owner_.frame())) return;
    const bool waiting = state_ == kOnlineAsked || state_ == kOfflineAsked;
    const bool running = state_ == kOnlineRunning || state_ == kOfflineDownload;
    if (kind == 0 || (kind == 1 && waiting) || (kind == 2 && running) || (kind == 3 && (waiting || running)))
        ++*counter;
}

void listitem_file_transfer::OnReceiveAll(const void* frame) {
    // The frame must match exactly; null does not stand for all frames here, unlike in
    // OnCancelTransfers.
    if (frame != owner_.frame()) return;
    // Only offers still waiting are accepted, so a transfer already running is not started twice.
    if (state_ == kOnlineAsked)
        OnlineReceive(false, L"", true);
    else if (state_ == kOfflineAsked)
        OfflineReceive(false, L"");
}

// Accepts a waiting offer as OnReceiveAll does, but passes the folder as the path. OfflineReceive
// recognises an existing folder and picks a free name in it.
void listitem_file_transfer::OnSaveAllTo(const void* frame, const std::wstring& folder) {
    if (frame != owner_.frame() || folder.empty()) return;
    if (state_ == kOnlineAsked)
        OnlineReceive(false, folder, true);
    else if (state_ == kOfflineAsked)
        OfflineReceive(false, folder);
}

}  // namespace qel::talkpane
