#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <uilib/types.h>

// The plug-in's windows as the conference manager and the module's interface reach them: the
// conference window, its member list, the call-in dock and the desktop-sharing window. The
// windows implement these; tests record them.
namespace qel::meetroom {

// An invitation as the call-in dock shows it.
struct meeting_call {
    int32_t room_id = 0;
    std::wstring image_url;
    std::wstring sender;
    int64_t timestamp = 0;
    int32_t enterprise_id = 0;
    int32_t department_id = 0;
};

// One open conference window, keyed by (enterprise id, department id).
class conf_window {
public:
    virtual ~conf_window() = default;
    virtual int32_t enterprise_id() const = 0;
    virtual int32_t department_id() const = 0;
    // Shown normally and in front; non-zero when the window came to the foreground.
    virtual int BringToFront() = 0;
    // false: the member page.
    virtual void SelectListTab(bool camera_page) = 0;
    // The member row of the user shows the state (the list is sorted again).
    virtual void SetMemberState(const std::wstring& user_id, int32_t state) = 0;
    // The users are called into the window's conference (made for them when it has none) once
    // it is signed in to the meeting server, at once when it is.
    virtual void InviteWhenSignedIn(std::vector<std::wstring> users) = 0;
};

// The conference window's member list.
class member_list_control {
public:
    virtual ~member_list_control() = default;
    virtual void add_item(const std::wstring& user_id, const std::wstring& name, int flag) = 0;
};

// Makes and shows the plug-in's windows.
class conf_windows {
public:
    virtual ~conf_windows() = default;
    // A new conference window for the pair, created and centred, not yet shown; it files itself
    // with the conference manager. Null when it could not be made.
    virtual conf_window* create_conference(int32_t enterprise_id, int32_t department_id, bool from_page) = 0;
    // The desktop-sharing window, made on first use (again after it was closed), shown in front;
    // non-zero when it came to the foreground.
    virtual int show_share_desktop() = 0;
    virtual void show_callin_dock(const meeting_call& call) = 0;
};

// One live camera-stream player of a conference window (0 preview, 1 share).
class RtmpVideo {
public:
    virtual ~RtmpVideo() = default;
    virtual int32_t id() const = 0;
    // The conference window that opened it: the video goes when that window closes.
    virtual UiLib::HWND owner() const = 0;
};

}  // namespace qel::meetroom
