#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ferlo {

// What the tray reads of the global data and asks of the plug-ins. The host's wiring goes to the
// global data and the modules; tests put their own in place (set_tray_services).
struct tray_person {
    std::wstring name;
    std::wstring face_file;
};

struct tray_group {
    std::wstring name;
    std::wstring face_file;
    int32_t reminder = 1;
};

// A notice type with its latest content (the notice centre's type-show record).
struct tray_type_show {
    std::wstring code;
    std::wstring name;
    std::wstring content;
    int32_t count = 0;
    int64_t time = 0;
    bool business = false;
};

// A notice type of the notice centre: its name and the address of its icon (empty: none).
struct tray_notice_type {
    std::wstring name;
    std::wstring icon_url;
};

class tray_services {
public:
    virtual ~tray_services() = default;

    // The global data is there (signed in).
    virtual bool bound() = 0;
    virtual uint32_t user_id() = 0;
    virtual std::wstring user_name() = 0;
    // The signed-in user's presence value.
    virtual std::optional<int32_t> presence() = 0;
    virtual int32_t open_chat_dlg() = 0;
    virtual int32_t close_msg_sound() = 0;
    virtual int32_t close_msg_alarm() = 0;
    // Stores close_msg_alarm and saves settings item 49.
    virtual void save_close_msg_alarm(int32_t value) = 0;
    // unread_msg_remind_interval of the UI configuration, in minutes (default 5).
    virtual int32_t remind_interval_minutes() = 0;
    virtual std::optional<tray_person> find_person(const std::wstring& user_id) = 0;
    virtual std::optional<tray_group> find_tribe(uint32_t tribe_id) = 0;
    // The sender's name in the group (falling back to the user's name, then the id).
    virtual std::wstring member_name(uint32_t tribe_id, const std::wstring& sender_id) = 0;
    // The line with its "[uid=" tokens replaced by names; nothing when that failed.
    virtual std::optional<std::wstring> convert_uid_tokens(int32_t chat_type, const std::wstring& session_id,
                                                           const std::wstring& line) = 0;
    virtual std::optional<tray_type_show> type_show(const std::wstring& code) = 0;
    virtual std::vector<tray_type_show> all_type_shows() = 0;
    // The notice centre's type record; nothing for an unknown type.
    virtual std::optional<tray_notice_type> notice_type(const std::wstring& code) = 0;
    virtual int32_t unread_count_by_type(const std::wstring& code) = 0;
    virtual void set_notice_read(const std::wstring& code) = 0;
    // The data folder (ends with "/").
    virtual std::wstring data_folder() = 0;
    // The account's folder of business images, where the notice types' icons are kept (ends
    // with "/").
    virtual std::wstring busi_image_folder() = 0;

    // The chat plug-in; false when it cannot be found.
    virtual bool open_chat(int32_t chat_type, const std::wstring& session_id) = 0;
    virtual bool reset_unread_count(int32_t chat_type, const std::wstring& session_id) = 0;
    virtual bool has_talkpane() = 0;
    // The message centre: false, or nothing, when it cannot be found.
    virtual bool has_message_centre() = 0;
    virtual std::optional<bool> is_notice_selected(const std::wstring& code) = 0;
    virtual bool show_notice(const std::wstring& code) = 0;
    // The bridge's session service (`IPubSession`): false when it cannot be found.
    virtual bool has_pub_session() = 0;
    virtual void clear_session_badge(uint32_t session_id, uint32_t session_type) = 0;
    // Events of the host bus (type 3): 23835 without arguments, 21274 with a type code.
    virtual void dispatch_pop_all() = 0;
    virtual void dispatch_notice_read(const std::wstring& code) = 0;
};

// The services the tray uses now (the host's wiring unless a test set its own).
tray_services& current_tray_services();
// Replaces them (null: the host's wiring again); returns the previous ones.
std::shared_ptr<tray_services> set_tray_services(std::shared_ptr<tray_services> services);

}  // namespace ferlo
