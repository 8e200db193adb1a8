#include "statebank/web_srv_ini_op_impl.h"

#include <string>

#include "interface/log_interface.h"
#include "statebank/module_functions.h"
#include "statebank/token_addresses.h"
#include "statebank/url_config_file.h"
#include "statebank/users.h"
#include "winport/profile.h"

namespace statebank {
namespace {

constexpr const wchar_t* kDefaultProductId = L"FERLO_TELVORANE";
constexpr const wchar_t* kClientSection = L"client_data_config";
// The profile reader's buffer of 256 characters.
constexpr size_t kProfileChars = 256;

std::wstring folder(qel::kx::imain* main, int32_t index) {
    const wchar_t* path = main ? main->get_path(index) : nullptr;
    return path ? path : L"";
}

}  // namespace

web_srv_ini_op_impl::web_srv_ini_op_impl() : manager(L"iweb_srv_ini_op"), product_id_(kDefaultProductId) {}

web_srv_ini_op_impl::~web_srv_ini_op_impl() {
    if (changed_) save();
}

bool web_srv_ini_op_impl::startup_read(qel::kx::imain* main) {
    main_ = main;
    url_config_path_ = folder(main, qel::kx::path_config) + L"url_config.dat";
    const std::wstring version_file = folder(main, qel::kx::path_exe) + L"Version.ini";
    const std::wstring sid =
        winport::get_profile_string(L"VersionInfo", L"sid", L"", version_file, kProfileChars);
    product_id_ = sid.empty() ? kDefaultProductId : sid;
    const std::wstring web_srv = folder(main, qel::kx::path_data) + L"web_srv.ini";
    set_int(kClientSection, L"timeout", winport::get_profile_int(kClientSection, L"timeout", 20, web_srv));
    for (const wchar_t* key : {L"lgs_addr", L"web_service"})
        set_string(kClientSection, key,
                   winport::get_profile_string(kClientSection, key, L"", web_srv, kProfileChars).c_str());
    changed_ = false;
    return true;
}

void web_srv_ini_op_impl::clear() {
    std::lock_guard guard(settings_lock_);
    settings_.clear();
    changed_ = true;
}

bool web_srv_ini_op_impl::save() {
    std::lock_guard guard(settings_lock_);
    if (url_config_path_.empty()) return false;
    const std::optional<uint8_t> mask = url_config_mask();
    if (!mask) {
        QEL_LOG_ERROR(L"web_srv_ini_op_impl::save() no url_config_mask in the installed settings");
        return false;
    }
    if (!write_url_config(url_config_path_, settings_.to_text(), *mask)) return false;
    changed_ = false;
    return true;
}

bool web_srv_ini_op_impl::load() {
    std::lock_guard guard(settings_lock_);
    if (url_config_path_.empty()) return false;
    const std::optional<uint8_t> mask = url_config_mask();
    if (!mask) {
        QEL_LOG_ERROR(L"web_srv_ini_op_impl::load() no url_config_mask in the installed settings");
        return false;
    }
    const std::optional<std::wstring> text = read_url_config(url_config_path_, *mask);
    if (!text) return false;
    // An empty file leaves the settings as they are.
    if (text->empty()) return true;
    settings_.parse(text->c_str(), text->size());
    // Memory now holds what the file holds.
    changed_ = false;
    return true;
}

void web_srv_ini_op_impl::set_ent_id(int32_t ent_id) {
    std::lock_guard guard(settings_lock_);
    ent_id_ = ent_id;
}

int32_t web_srv_ini_op_impl::get_master_ent_id() {
    // The enterprise directory names no master enterprise yet.
    return 0;
}

void web_srv_ini_op_impl::get_sid(qel::kx::istr* out) {
    if (out && main_) out->assign(main_->get_sid());
}

void web_srv_ini_op_impl::get_token(qel::kx::istr* out) {
    void* found = nullptr;
    if (!out || !find_by_name(&found, L"iuser_mgr") || !found) return;
    auto* users = static_cast<qel::glb::iuser_mgr*>(found);
    users->lock();
    qel::kx::interface_lock guard(users);
    out->assign(users->token->c_str());
}

bool web_srv_ini_op_impl::get_string(const wchar_t* section, const wchar_t* key, const wchar_t* fallback,
                                     qel::kx::istr* out) {
    std::lock_guard guard(settings_lock_);
    int32_t found = 0;
    const std::wstring value = section && key ? settings_.get_string(section, key, L"", &found) : L"";
    if (out) out->assign(found ? value.c_str() : fallback ? fallback : L"");
    return found != 0;
}

bool web_srv_ini_op_impl::get_int(const wchar_t* section, const wchar_t* key, int32_t fallback,
                                  int32_t* out) {
    std::lock_guard guard(settings_lock_);
    int32_t found = 0;
    const int32_t value = section && key ? settings_.get_int(section, key, fallback, &found) : fallback;
    if (out) *out = value;
    return found != 0;
}

bool web_srv_ini_op_impl::get_url_config(const wchar_t* url, qel::kx::istr** out) {
    if (!out) return false;
    const std::wstring given = url ? url : L"";
    qel::kx::str_impl token;
    get_token(&token);
    const std::wstring sid = main_ && main_->get_sid() ? main_->get_sid() : L"";
    const std::wstring user_id = std::to_wstring(signed_in_user_id());
    *out = new qel::kx::str_impl(filled_with_token(given, token.c_str() ? token.c_str() : L"",
                                                   [&](const std::wstring& value) {
                                                       qel::kx::str_impl text(given);
                                                       text.replace_all(L"#TOKEN", value.c_str());
                                                       text.replace_all(L"#SID", sid.c_str());
                                                       text.replace_all(L"#UID", user_id.c_str());
                                                       return std::wstring(text.c_str());
                                                   }));
    return true;
}

std::optional<std::wstring> web_srv_ini_op_impl::lookup(const std::wstring& section,
                                                        const wchar_t* key) const {
    int32_t found = 0;
    std::wstring value = settings_.get_string(section, key, L"", &found);
    if (!found) return std::nullopt;
    return value;
}

std::optional<std::wstring> web_srv_ini_op_impl::layered(const wchar_t* key) {
    if (!key) return std::nullopt;
    if (ent_id_ != 0)
        if (auto value = lookup(std::to_wstring(ent_id_), key)) return value;
    if (!product_id_.empty())
        if (auto value = lookup(product_id_, key)) return value;
    return lookup(L"DEFAULT", key);
}

bool web_srv_ini_op_impl::get_url(const wchar_t* key, const wchar_t* fallback, qel::kx::istr* out) {
    std::lock_guard guard(settings_lock_);
    const auto value = layered(key);
    if (out) out->assign(value ? value->c_str() : fallback ? fallback : L"");
    return value.has_value();
}

bool web_srv_ini_op_impl::get_url_int(const wchar_t* key, int32_t fallback, int32_t* out) {
    std::lock_guard guard(settings_lock_);
    const auto value = layered(key);
    if (out) *out = value ? decimal_value(*value) : fallback;
    return value.has_value();
}

void web_srv_ini_op_impl::store(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    if (!section || !key) return;
    std::lock_guard guard(settings_lock_);
    if (settings_.set_string(section, key, value)) changed_ = true;
}

void web_srv_ini_op_impl::set_string(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    store(section, key, value ? value : L"");
}

void web_srv_ini_op_impl::set_int(const wchar_t* section, const wchar_t* key, int32_t value) {
    store(section, key, std::to_wstring(value));
}

}  // namespace statebank
