#include "conf_manager.h"

#include <algorithm>
#include <chrono>

#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "meetroom_event_center.h"
#include "meetroom_events.h"
#include "winport/clock.h"

namespace qel::meetroom {

namespace {

using kx::utility::utf8_to_wide;
using kx::utility::wide_to_utf8;

constexpr const wchar_t* meeting_server_key = L"qel_client_metting_server_url";
// A member name on the wire is at most 65535 bytes; one more for its NUL.
constexpr size_t user_name_buffer = 65536 + 1;

int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(winport::clock().wall_now().time_since_epoch())
        .count();
}

}  // namespace

ConfManager::ConfManager(UiLib::EventCenter& events, UiLib::EventCenter& process_events)
    : events_(events),
      process_events_(process_events),
      conf_event_handler_([this](UiLib::EventArgs& args) { OnConfEvent(args); }),
      meeting_cmd_handler_([this](UiLib::EventArgs& args) { OnEventRecvwebmeetMsg(args); }) {}

ConfManager::~ConfManager() {
    Stop();
}

void ConfManager::Start(conf_context context) {
    context_ = std::move(context);
    if (handlers_registered_) return;
    events_.RegisterEvent(EVT_MR_CONF_EVENT, &conf_event_handler_);
    process_events_.RegisterEvent(kx::ui_events::EVT_MEETING_PACKET_RECEIVED, &meeting_cmd_handler_);
    handlers_registered_ = true;
}

void ConfManager::Stop() {
    if (handlers_registered_) {
        events_.RemoveEvent(EVT_MR_CONF_EVENT, &conf_event_handler_);
        process_events_.RemoveEvent(kx::ui_events::EVT_MEETING_PACKET_RECEIVED, &meeting_cmd_handler_);
        handlers_registered_ = false;
    }
    Reset();
    conf_windows_.clear();
    rtmp_videos_.clear();
    context_ = {};
}

void ConfManager::CreateSession() {
    // One session at a time: every conference window asks as it opens.
    if (session_ || !context_.create_session) return;
    session_ = context_.create_session(this);
}

bool ConfManager::Login(const wchar_t* user) {
    QEL_TRACE_SCOPE(L"ConfManager::Login");
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::Login(): SDK interface error");
        return false;
    }
    const std::wstring address = context_.server_url ? context_.server_url() : std::wstring();
    if (address.empty()) {
        server_configured_ = false;
        QEL_LOG_ERROR(L"ConfManager::Login(): fail, url[%ls] empty", meeting_server_key);
        return false;
    }
    const std::string name = wide_to_utf8(user ? user : L"");
    if (session_->login(name.c_str(), wide_to_utf8(address).c_str()) == 0) {
        QEL_LOG_ERROR(L"ConfManager::Login(): connect[%ls] fail", address.c_str());
        return false;
    }
    return true;
}

void ConfManager::Reset() {
    ClearRooms();
    room_owner_ = nullptr;
    if (session_) {
        session_->release();
        session_ = nullptr;
    }
    logged_in_ = false;
    server_configured_ = true;
    failure_kind_ = CONF_FAIL_CONNECT;
}

bool ConfManager::CreateRoom(const std::wstring& name, const std::wstring& subject, int32_t& room_id,
                             bool flag) {
    QEL_TRACE_SCOPE(L"ConfManager::CreateRoom");
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::CreateRoom(): SDK interface error");
        return false;
    }
    std::string room_name = wide_to_utf8(name);
    qelconf::any_item room{0, room_name.data()};
    if (session_->create_room(&room, wide_to_utf8(subject).c_str(), flag ? 1 : 0) == 0) {
        QEL_LOG_ERROR(L"ConfManager::CreateRoom(): create fail");
        return false;
    }
    room_id = room.id;
    AddRoom(room.id, name);
    return true;
}

bool ConfManager::EnterRoom(int32_t room_id, const conf_window* owner) {
    QEL_TRACE_SCOPE(L"ConfManager::EnterRoom");
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::EnterRoom(): SDK interface error, room[%u]",
                      static_cast<uint32_t>(room_id));
        return false;
    }
    if (session_->enter_room(room_id) == 0) {
        QEL_LOG_ERROR(L"ConfManager::EnterRoom(): fail, room[%u]", static_cast<uint32_t>(room_id));
        return false;
    }
    AddRoom(room_id, L"");
    room_owner_ = owner;
    const int32_t number = context_.user_number ? context_.user_number() : 0;
    AddMember(std::to_wstring(number), context_.user_name ? context_.user_name() : std::wstring(),
              MEMBER_IN_MEETING);
    return true;
}

bool ConfManager::LeaveRoom() {
    QEL_TRACE_SCOPE(L"ConfManager::LeaveRoom");
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::LeaveRoom(): SDK interface error");
        return false;
    }
    if (rooms_.empty()) return false;
    const int32_t current = session_->get_curr_room();
    if (current == 0) {
        QEL_LOG_ERROR(L"ConfManager::LeaveRoom(): fail, room id wrong");
        return true;
    }
    std::erase_if(rooms_, [current](const auto& room) { return room->id == current; });
    room_owner_ = nullptr;
    const bool left = session_->enter_room(0) != 0;
    if (left)
        QEL_LOG_INFO(L"ConfManager::LeaveRoom(): success, room[%d]", current);
    else
        QEL_LOG_ERROR(L"ConfManager::LeaveRoom(): fail, room[%d]", current);
    return left;
}

int32_t ConfManager::GetCurrRoom() {
    int32_t room_id = 0;
    CurrentRoomId(L"ConfManager::GetCurrRoom(): SDK interface error", room_id);
    return room_id;
}

void ConfManager::AddRoom(int32_t room_id, const std::wstring& name) {
    if (std::any_of(rooms_.begin(), rooms_.end(),
                    [room_id](const auto& room) { return room->id == room_id; }))
        return;
    auto room = std::make_unique<ConfRoom>();
    room->id = room_id;
    room->name = name;
    rooms_.push_back(std::move(room));
}

std::wstring ConfManager::GetConfSubject() {
    QEL_TRACE_SCOPE(L"ConfManager::GetConfSubject");
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::GetConfSubject(): SDK interface error");
        return {};
    }
    return utf8_to_wide(session_->get_room_subject());
}

void ConfManager::SetConfSubject(int32_t room_id, const std::wstring& subject) {
    QEL_TRACE_SCOPE(L"ConfManager::SetConfSubject");
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::SetConfSubject(): SDK interface error");
        return;
    }
    session_->SetRoomSubject(room_id, wide_to_utf8(subject).c_str());
}

bool ConfManager::CurrentRoomId(const wchar_t* who, int32_t& room_id) {
    if (!session_) {
        QEL_LOG_ERROR(L"%ls", who);
        return false;
    }
    room_id = session_->get_curr_room();
    return true;
}

ConfRoom* ConfManager::CurrentRoom() {
    int32_t current = 0;
    if (!CurrentRoomId(L"ConfManager::GetCurrRoom(): SDK interface error", current)) return nullptr;
    const auto found = std::find_if(rooms_.begin(), rooms_.end(),
                                    [current](const auto& room) { return room->id == current; });
    return found == rooms_.end() ? nullptr : found->get();
}

ConfMember* ConfManager::FindMember(const std::wstring& user_id) {
    ConfRoom* room = CurrentRoom();
    return room ? room->FindMember(user_id) : nullptr;
}

void ConfManager::AddMember(const std::wstring& user_id, const std::wstring& name, int32_t state) {
    ConfRoom* room = CurrentRoom();
    if (!room) return;
    // An offline or unanswered record does not keep the user from being added again.
    if (room->HasActiveRecord(user_id)) return;
    auto member = std::make_unique<ConfMember>();
    member->user_id = user_id;
    member->name = name;
    member->state = state;
    if (state == MEMBER_DIALING) member->state_time = now_seconds();
    room->AddMember(std::move(member));
}

void ConfManager::SetMemberState(const std::wstring& user_id, int32_t state) {
    ConfMember* member = FindMember(user_id);
    if (!member) return;
    member->state = state;
    if (state == MEMBER_DIALING) member->state_time = now_seconds();
}

void ConfManager::ListActiveMembers(member_list_control& list) {
    ConfRoom* room = CurrentRoom();
    if (!room) return;
    for (const auto& member : room->members())
        if (member->state == MEMBER_DIALING || member->state == MEMBER_IN_MEETING)
            list.add_item(member->user_id, member->name, 1);
}

void ConfManager::GetConfUserList(std::vector<std::wstring>& names) {
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::GetConfUserList(): SDK interface error");
        return;
    }
    qelconf::if_any_list* list = session_->get_user_list();
    if (!list) {
        QEL_LOG_ERROR(L"ConfManager::GetConfUserList(): fail, list null");
        return;
    }
    list->lock();
    const bool empty = list->size() == 0;
    for (int i = 0; const qelconf::any_item* item = list->at(i); ++i) {
        if (!item->name || !*item->name) {
            QEL_LOG_ERROR(L"ConfManager::GetConfUserList(): name empty, uid[%u]",
                          static_cast<uint32_t>(item->id));
            continue;
        }
        names.push_back(utf8_to_wide(item->name));
    }
    list->unlock();
    if (empty) QEL_LOG_ERROR(L"ConfManager::GetConfUserList(): fail, list empty");
}

std::vector<int32_t> ConfManager::Speakers(const wchar_t* empty_text) {
    int32_t ids[4] = {};
    const int count = std::clamp(session_->get_speakers(ids), 0, 4);
    if (count == 0) QEL_LOG_ERROR(L"%ls", empty_text);
    return std::vector<int32_t>(ids, ids + count);
}

int32_t ConfManager::GetSpeakerUserCount() {
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::GetSpeakerUserCount(): SDK interface error");
        return 0;
    }
    return static_cast<int32_t>(Speakers(L"ConfManager::GetSpeakerUserCount(): list empty").size());
}

void ConfManager::GetSpeakerUserList(std::vector<std::wstring>& names) {
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::GetSpeakerUserList(): SDK interface error");
        return;
    }
    std::vector<char> name(user_name_buffer);
    for (const int32_t id : Speakers(L"ConfManager::GetSpeakerUserList(): list empty")) {
        name[0] = '\0';
        if (session_->get_user(id, name.data(), name.size()) == 0) continue;
        name.back() = '\0';
        if (name[0] == '\0') {
            QEL_LOG_ERROR(L"ConfManager::GetSpeakerUserList(): name empty, uid[%u]",
                          static_cast<uint32_t>(id));
            continue;
        }
        names.push_back(utf8_to_wide(name.data()));
    }
}

qelconf::if_video_conf* ConfManager::GetTalkingMemberRenderConfig() {
    if (!session_) QEL_LOG_ERROR(L"ConfManager::GetTalkingMemberRenderConfig(): SDK interface error");
    return session_;
}

void ConfManager::SetConfMic(bool on) {
    QEL_TRACE_SCOPE(L"ConfManager::SetConfMic");
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::SetConfMic(): SDK interface error");
        return;
    }
    session_->set_mic(on ? 1 : 0);
}

void ConfManager::SetConfMemberCamera(bool on) {
    QEL_TRACE_SCOPE(L"ConfManager::SetConfMemberCamera");
    if (!session_) {
        QEL_LOG_ERROR(L"ConfManager::SetConfMemberCamera(): SDK interface error");
        return;
    }
    session_->set_camera(on ? 1 : 0);
}

void ConfManager::AddConfWindow(conf_window* window) {
    if (!window || FindConfWindow(window->enterprise_id(), window->department_id())) return;
    conf_windows_.push_back(window);
}

void ConfManager::RemoveConfWindow(conf_window* window) {
    if (!window) return;
    const auto found =
        std::find_if(conf_windows_.begin(), conf_windows_.end(), [window](const conf_window* filed) {
            return filed->enterprise_id() == window->enterprise_id() &&
                   filed->department_id() == window->department_id();
        });
    if (found != conf_windows_.end()) conf_windows_.erase(found);
}

conf_window* ConfManager::FindConfWindow(int32_t enterprise_id, int32_t department_id) const {
    for (conf_window* window : conf_windows_)
        if (window->enterprise_id() == enterprise_id && window->department_id() == department_id)
            return window;
    return nullptr;
}

void ConfManager::AddRtmpVideo(std::unique_ptr<RtmpVideo> player) {
    if (!player || FindRtmpVideo(player->id())) return;
    rtmp_videos_.push_back(std::move(player));
}

RtmpVideo* ConfManager::FindRtmpVideo(int32_t id) const {
    for (const auto& player : rtmp_videos_)
        if (player->id() == id) return player.get();
    return nullptr;
}

void ConfManager::RemoveRtmpVideo(int32_t id) {
    std::erase_if(rtmp_videos_, [id](const auto& player) { return player->id() == id; });
}

void ConfManager::RemoveRtmpVideosOf(UiLib::HWND owner) {
    std::erase_if(rtmp_videos_, [owner](const auto& player) { return player->owner() == owner; });
}

void ConfManager::send_conf_event(int32_t code, int32_t data) {
    QEL_TRACE_SCOPE(L"ConfManager::send_conf_event");
    QEL_LOG_INFO(L"ConfManager::send_conf_event(): code[%d]", code);
    events_.PostEvent(EVT_MR_CONF_EVENT, static_cast<UiLib::WPARAM>(code), static_cast<UiLib::LPARAM>(data));
}

void ConfManager::OnConfEvent(UiLib::EventArgs& args) {
    const auto code = static_cast<int32_t>(args.wParam);
    const auto data = static_cast<int32_t>(args.lParam);
    bool post = true;
    int32_t state = 0;
    switch (code) {
        case qelconf::CONF_EVT_LINE_ERROR:
        case qelconf::CONF_EVT_DISCONNECTED:
            logged_in_ = false;
            state = 1;
            break;
        case qelconf::CONF_EVT_CONNECT_RESULT:
            last_code_ = data;
            logged_in_ = false;
            // A connect that worked says nothing yet: the login answer follows.
            post = data != 0;
            if (post) failure_kind_ = CONF_FAIL_CONNECT;
            state = data;
            break;
        case qelconf::CONF_EVT_LOGIN_RESULT:
            last_code_ = data;
            logged_in_ = data == 0;
            failure_kind_ = data == 0 ? CONF_FAIL_NONE : CONF_FAIL_LOGIN;
            state = data;
            QEL_LOG_INFO(L"ConfManager::OnConfEvent(): login result[%d]", data);
            break;
        default:
            post = false;
            break;
    }
    if (post) events_.PostEvent(EVT_MR_CONF_STATE, static_cast<UiLib::WPARAM>(state), 0);
}

void ConfManager::OnEventRecvwebmeetMsg(UiLib::EventArgs& args) {
    const auto* notice = static_cast<const talkpane::meeting_notice*>(args.spParam1.get());
    if (!notice) {
        QEL_LOG_ERROR(L"ConfManager::OnEventRecvwebmeetMsg(): param null");
        return;
    }
    if (notice->MeetingId == 0 || notice->Sender.empty() || notice->EnterId == 0 || notice->DeptId == 0) {
        QEL_LOG_ERROR(L"ConfManager::OnEventRecvwebmeetMsg(): param invalid");
        return;
    }
    const auto enterprise = static_cast<int32_t>(notice->EnterId);
    switch (notice->Op) {
        case MEETING_OP_INVITE:
            if (context_.windows)
                context_.windows->show_callin_dock({static_cast<int32_t>(notice->MeetingId), notice->ImgUrl,
                                                    notice->Sender, notice->Timestamp, enterprise,
                                                    notice->DeptId});
            break;
        case MEETING_OP_AGREE:
        case MEETING_OP_REJECT:
            if (conf_window* window = FindConfWindow(enterprise, notice->DeptId)) {
                window->BringToFront();
                window->SelectListTab(false);
                if (notice->Op == MEETING_OP_REJECT) {
                    window->SetMemberState(notice->Sender, MEMBER_UNANSWERED);
                    if (ConfMember* member = FindMember(notice->Sender)) member->state = MEMBER_UNANSWERED;
                }
            }
            break;
        default:
            QEL_LOG_ERROR(L"ConfManager::OnEventRecvwebmeetMsg(): op invalid");
            break;
    }
}

ConfManager& conf_manager() {
    static ConfManager manager(meetroom_event_center(), UiLib::EventCenter::GetInstance());
    return manager;
}

}  // namespace qel::meetroom
