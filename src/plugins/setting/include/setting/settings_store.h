#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "interface/data_interface.h"
#include "interface/ipemo_op.h"

namespace qel::setting {

// One field of the process-wide settings (`cfg`), read or written inside its lock; reads give
// `fallback` and writes do nothing without the settings.
int32_t read_setting(int32_t glb::icfg_mgr::*field, int32_t fallback = 0);
void write_setting(int32_t glb::icfg_mgr::*field, int32_t value);
std::wstring read_setting_text(kx::istr* glb::icfg_mgr::*field);
void write_setting_text(kx::istr* glb::icfg_mgr::*field, const std::wstring& text);

// The newest login record of the data store (one reference for the caller), or null.
data::ilogin_info* read_last_login();
// Writes a login record back whole (the data store queues the write).
void save_login(data::ilogin_info& record);
// Runs `work` on a new login-record operations object; false without one.
bool with_login_records(const std::function<void(data::ilogin_info_op&)>& work);

// The signed-in user's record as the pages show it, read inside the user manager's lock.
struct own_user {
    uint32_t id = 0;
    std::wstring name, signature, email, mobile, face_url;
    int32_t face_selector = 0;
    std::wstring id_text() const { return std::to_wstring(id); }
};
std::optional<own_user> read_own_user();

// A cached user's name, face URL and face selector; nothing for a user the cache lacks.
struct cached_user {
    std::wstring name, face_url;
    int32_t face_selector = 0;
};
std::optional<cached_user> find_cached_user(const std::wstring& id_text);

// A face picture's file: the default faces come as names inside the data folder (host path 2).
std::wstring face_file(const std::wstring& path);

// A language text.
std::wstring language_text(const wchar_t* group, const wchar_t* key);

}  // namespace qel::setting
