#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "interface/imain.h"
#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// The global data's shared helpers: face pictures, web-address decoration, client versions,
// last-message texts, event templates and page-bridge tokens. The version texts, the update
// contents and the three texts and number kept for callers are read and written under the
// manager's own lock, the token map under a lock of its own; the other operations keep no state.
class common_data_mgr_impl : public manager<qel::glb::icommon_data_mgr> {
public:
    // `host` (may be null) gives the face and data folders and receives the download events;
    // `program_folder` holds Version.ini.
    common_data_mgr_impl(qel::kx::imain* host, std::wstring program_folder);

    void get_user_face_file(const wchar_t* id, const wchar_t* url, int32_t kind, wchar_t* out) override;
    void get_user_face_path(const wchar_t* id, const wchar_t* url, int32_t kind,
                            qel::kx::istr** out) override;
    void get_group_face_file(int32_t tribe_id, const wchar_t* url, wchar_t* out) override;
    void replace_url_macros(const wchar_t* url, qel::kx::istr** out) override;
    void replace_url_ids(const wchar_t* url, const wchar_t* id, qel::kx::istr** out) override;
    void append_token(const wchar_t* url, qel::kx::istr** out) override;
    void append_sid(const wchar_t* url, qel::kx::istr** out) override;
    void format_url(const wchar_t* url, const wchar_t* name, const wchar_t* value,
                    qel::kx::istr** out) override;
    void split_list(const wchar_t* text, qel::kx::ivec_str** out) override;
    void set_min_version(const wchar_t* version) override;
    void set_latest_version(const wchar_t* version) override;
    std::wstring get_min_version() override;
    std::wstring get_latest_version() override;
    bool has_newer_version() override;
    bool needs_forced_update() override;
    bool can_update_new_ver(const wchar_t* target) override;
    std::wstring get_local_version() override;
    int32_t get_update_state() override;
    void set_update_content(const wchar_t* version, const wchar_t* content) override;
    std::wstring get_update_content(const wchar_t* version) override;

    int32_t get_customized_type() override;
    bool show_app() override;
    bool is_tel_meeting_enabled() override;
    bool is_video_meeting_enabled() override;
    bool show_photo() override;
    bool show_todo() override;
    bool show_vote() override;
    bool can_create_tribe() override;
    int32_t get_tribe_member_max() override;
    int32_t get_tribe_member_max_2() override;
    int32_t get_conference_member_max() override;
    bool show_share_space() override;
    bool show_headship() override;
    bool check_send_offline_file() override;
    int32_t get_nic_net_detect_sec() override;
    int32_t get_new_tribe_member_count() override;
    bool find_tribe_by_members(int32_t kind, int32_t unused, qel::kx::istr2str_map* users,
                               int32_t* tribe_id) override;
    bool check_password_format(const wchar_t* password, qel::kx::istr** message) override;
    bool is_mobile_number(const wchar_t* text, qel::kx::istr** out) override;
    bool is_phone_number(const wchar_t* text, qel::kx::istr** out) override;
    bool is_email(const wchar_t* text, qel::kx::istr** out) override;
    int32_t get_single_sync_max_count() override;
    int32_t get_tribe_sync_max_count() override;
    bool allow_create_ent() override;
    bool allow_join_ent() override;
    int32_t get_add_ent_op_type() override;
    int32_t get_busi_notice_center_top() override;
    bool is_create_ent_page_native() override;
    bool is_join_ent_page_native() override;
    bool is_create_ent_page_native_2() override;
    bool ConvertLastMsgUid(int32_t kind, const wchar_t* session, const wchar_t* text,
                           qel::kx::istr** out) override;
    int32_t get_business_tribe_member_limit() override;
    bool ReplaceEventTemplate(const wchar_t* data, const wchar_t* format, qel::kx::istr** rendered,
                              qel::kx::istr** plain) override;
    void add_jssdk_token(std::shared_ptr<OpenJssdkResult> result) override;
    void erase_jssdk_token(const wchar_t* token) override;
    int32_t CheckJssdkToken(const wchar_t* token, const wchar_t* function) override;
    void set_narrow_a(const char* text) override;
    void set_int_a(int32_t value) override;
    void set_narrow_b(const char* text) override;
    void set_narrow_c(const char* text) override;
    std::string get_narrow_a() override;
    int32_t get_int_a() override;
    std::string get_narrow_b() override;
    std::string get_narrow_c() override;

    // The template rendering of ReplaceEventTemplate on wide texts, for the notice centre.
    bool render_event_template(const wchar_t* data, const wchar_t* format, std::wstring& rendered,
                               std::wstring& plain);

private:
    // The folders computed once from the host.
    struct folders {
        std::wstring faces;  // ends with "/" unless empty
        std::wstring tribe_picture;
    };
    const folders& host_folders();
    // The face file of `url` inside the face folder, named from the whole address
    // (`address_copy_name`); empty without a folder or when the path would not fit (logged).
    std::wstring face_file_of(const std::wstring& url);
    void post_download(int32_t wparam, const std::wstring& id, const wchar_t* url, const std::wstring& file);
    // The channel id of Version.ini, "FERLO_TELVORANE" when absent or empty.
    std::wstring product_sid();
    // Local version below `kept` (read under the lock), compared number by number.
    bool local_below(const std::wstring& kept);
    // One of the kept values, read or written under the manager's lock.
    template <class Value>
    Value read_kept(Value common_data_mgr_impl::*field);
    template <class Value>
    void write_kept(Value common_data_mgr_impl::*field, Value value);

    qel::kx::imain* host_;
    std::wstring program_folder_;
    std::once_flag folders_once_;
    folders folders_;

    std::wstring min_version_;
    std::wstring latest_version_ = L"0";
    std::map<std::wstring, std::wstring> update_content_;

    std::mutex token_lock_;
    std::map<std::wstring, std::shared_ptr<OpenJssdkResult>> tokens_;

    std::string narrow_a_;
    std::string narrow_b_;
    std::string narrow_c_;
    int32_t int_a_ = 0;
};

}  // namespace statebank
