#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conf_room.h"
#include "conf_windows.h"
#include "meeting_engine/qelconf.h"
#include "uilib/event_center.h"

namespace qel::meetroom {

inline constexpr int32_t CONF_FAIL_NONE = 0;
inline constexpr int32_t CONF_FAIL_CONNECT = 1;
inline constexpr int32_t CONF_FAIL_LOGIN = 2;

// Meeting-command ops carried as chat messages.
inline constexpr int32_t MEETING_OP_INVITE = 0;
inline constexpr int32_t MEETING_OP_AGREE = 1;
inline constexpr int32_t MEETING_OP_REJECT = 2;

// What the manager reads and makes outside the plug-in.
struct conf_context {
    std::function<std::wstring()> server_url;  // web key "qel_client_metting_server_url"
    std::function<int32_t()> user_number;      // the signed-in user
    std::function<std::wstring()> user_name;   // the signed-in user's display name
    std::function<qelconf::if_video_conf*(qelconf::if_video_conf::event_dispatch*)> create_session;
    conf_windows* windows = nullptr;
};

// The plug-in's one conference manager: owns the meeting-server session, keeps the rooms, their
// members, the open conference windows and the camera players, and turns the session's callbacks
// into events of meetroom's event centre. Everything but send_conf_event runs on the UI thread.
class ConfManager final : public qelconf::if_video_conf::event_dispatch {
public:
    // `events` is meetroom's event centre, `process_events` the toolkit's process-wide one.
    ConfManager(UiLib::EventCenter& events, UiLib::EventCenter& process_events);
    ~ConfManager();
    ConfManager(const ConfManager&) = delete;
    ConfManager& operator=(const ConfManager&) = delete;

    // Takes the context and registers the two event handlers (again: nothing new).
    void Start(conf_context context);
    // Removes the handlers, releases the session and forgets the context.
    void Stop();

    // Session and login.
    void CreateSession();
    bool Login(const wchar_t* user);
    void Reset();
    bool IsServerConfigured() const { return server_configured_; }
    // From the session's login answer until its end (a release with Reset ends it too).
    bool IsLoggedIn() const { return logged_in_; }
    int32_t GetFailureKind() const { return failure_kind_; }
    int32_t GetLastCode() const { return last_code_; }

    // Rooms.
    bool CreateRoom(const std::wstring& name, const std::wstring& subject, int32_t& room_id, bool flag);
    // `owner`: the window whose conference the room is (it alone leaves it as it closes).
    bool EnterRoom(int32_t room_id, const conf_window* owner = nullptr);
    bool LeaveRoom();
    int32_t GetCurrRoom();
    int32_t RoomCount() const { return static_cast<int32_t>(rooms_.size()); }
    void AddRoom(int32_t room_id, const std::wstring& name);
    void ClearRooms() { rooms_.clear(); }
    std::wstring GetConfSubject();
    void SetConfSubject(int32_t room_id, const std::wstring& subject);
    // The filed record of the session's current room; null when not filed.
    ConfRoom* CurrentRoom();

    // Members of the current room.
    void AddMember(const std::wstring& user_id, const std::wstring& name, int32_t state);
    void SetMemberState(const std::wstring& user_id, int32_t state);
    void ListActiveMembers(member_list_control& list);

    // Member lists of the session.
    void GetConfUserList(std::vector<std::wstring>& names);
    int32_t GetSpeakerUserCount();
    void GetSpeakerUserList(std::vector<std::wstring>& names);
    qelconf::if_video_conf* GetTalkingMemberRenderConfig();
    void SetConfMic(bool on);
    void SetConfMemberCamera(bool on);

    // Windows and players.
    void AddConfWindow(conf_window* window);
    void RemoveConfWindow(conf_window* window);
    conf_window* FindConfWindow(int32_t enterprise_id, int32_t department_id) const;
    bool HasConfWindows() const { return !conf_windows_.empty(); }
    // The window that entered the current room (EnterRoom's `owner`), until the room is left.
    bool OwnsRoom(const conf_window* window) const { return window && room_owner_ == window; }
    void AddRtmpVideo(std::unique_ptr<RtmpVideo> player);
    RtmpVideo* FindRtmpVideo(int32_t id) const;
    int32_t RtmpVideoCount() const { return static_cast<int32_t>(rtmp_videos_.size()); }
    void RemoveRtmpVideo(int32_t id);
    // The videos the window opened; another window's stay.
    void RemoveRtmpVideosOf(UiLib::HWND owner);

    // The session's callback, on its line threads: only posts EVT_MR_CONF_EVENT.
    void send_conf_event(int32_t code, int32_t data) override;

private:
    void OnConfEvent(UiLib::EventArgs& args);
    void OnEventRecvwebmeetMsg(UiLib::EventArgs& args);
    // The session's current room; logs `who`'s error and gives 0 without a session.
    bool CurrentRoomId(const wchar_t* who, int32_t& room_id);
    ConfMember* FindMember(const std::wstring& user_id);
    std::vector<int32_t> Speakers(const wchar_t* empty_text);

    UiLib::EventCenter& events_;
    UiLib::EventCenter& process_events_;
    conf_context context_;
    std::vector<std::unique_ptr<ConfRoom>> rooms_;
    qelconf::if_video_conf* session_ = nullptr;
    UiLib::EventHandler conf_event_handler_;
    UiLib::EventHandler meeting_cmd_handler_;
    bool handlers_registered_ = false;
    bool server_configured_ = true;
    bool logged_in_ = false;
    int32_t failure_kind_ = CONF_FAIL_CONNECT;
    int32_t last_code_ = 0;
    std::vector<conf_window*> conf_windows_;
    const conf_window* room_owner_ = nullptr;
    std::vector<std::unique_ptr<RtmpVideo>> rtmp_videos_;
};

// The plug-in's manager.
ConfManager& conf_manager();

}  // namespace qel::meetroom
