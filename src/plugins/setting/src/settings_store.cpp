#include "setting/settings_store.h"

#include <cwchar>
#include <uilib/language.h>

#include "interface/istr.h"
#include "setting/plugin_context.h"

namespace qel::setting {

namespace {

kx::statebank_wrapper* global_data() {
    return context().global_data;
}

std::wstring text_of(kx::istr* text) {
    const wchar_t* chars = text ? text->c_str() : nullptr;
    return chars ? chars : L"";
}

}  // namespace

int32_t read_setting(int32_t glb::icfg_mgr::*field, int32_t fallback) {
    int32_t value = fallback;
    locked(context().cfg, [&](glb::icfg_mgr& cfg) { value = cfg.*field; });
    return value;
}

void write_setting(int32_t glb::icfg_mgr::*field, int32_t value) {
    locked(context().cfg, [&](glb::icfg_mgr& cfg) { cfg.*field = value; });
}

std::wstring read_setting_text(kx::istr* glb::icfg_mgr::*field) {
    std::wstring value;
    locked(context().cfg, [&](glb::icfg_mgr& cfg) { value = text_of(cfg.*field); });
    return value;
}

void write_setting_text(kx::istr* glb::icfg_mgr::*field, const std::wstring& text) {
    locked(context().cfg, [&](glb::icfg_mgr& cfg) {
        if (kx::istr* stored = cfg.*field) stored->assign(text.c_str());
    });
}

bool with_login_records(const std::function<void(data::ilogin_info_op&)>& work) {
    kx::statebank_wrapper* data = global_data();
    data::ilogin_info_op* records = nullptr;
    if (!data || !data->root || !data->root->create_login_info_op(&records) || !records) return false;
    work(*records);
    records->release();
    return true;
}

data::ilogin_info* read_last_login() {
    data::ilogin_info* newest = nullptr;
    with_login_records([&](data::ilogin_info_op& records) {
        if (!records.get_last_login_info(&newest)) newest = nullptr;
    });
    return newest;
}

void save_login(data::ilogin_info& record) {
    with_login_records([&](data::ilogin_info_op& records) { records.save(&record); });
}

std::optional<own_user> read_own_user() {
    kx::statebank_wrapper* data = global_data();
    glb::iuser_mgr* users = data ? data->user_mgr.get() : nullptr;
    if (!users) return std::nullopt;
    std::optional<own_user> read;
    locked(users, [&](glb::iuser_mgr& manager) {
        glb::iuser_info* user = manager.user;
        if (!user) return;
        own_user own;
        own.id = user->user_id;
        own.name = text_of(user->nickname);
        own.signature = text_of(user->signature);
        own.email = text_of(user->email);
        own.mobile = text_of(user->bind_mobile);
        own.face_url = text_of(user->face_url);
        own.face_selector = user->sex;
        read = std::move(own);
    });
    return read;
}

std::optional<cached_user> find_cached_user(const std::wstring& id_text) {
    kx::statebank_wrapper* data = global_data();
    glb::iuser_lst_mgr* users = data ? data->user_lst_mgr.get() : nullptr;
    const uint32_t id = static_cast<uint32_t>(std::wcstoul(id_text.c_str(), nullptr, 10));
    glb::iuser_info* copy = nullptr;
    if (!users || id == 0 || !users->get_user_copy(id, &copy, true) || !copy) return std::nullopt;
    cached_user found{text_of(copy->nickname), text_of(copy->face_url), copy->sex};
    copy->release();
    return found;
}

std::wstring face_file(const std::wstring& path) {
    if (path.empty() || path.front() == L'/') return path;
    kx::imain* host = context().host;
    const wchar_t* data_folder = host ? host->get_path(kx::path_data) : nullptr;
    return data_folder ? data_folder + path : path;
}

std::wstring language_text(const wchar_t* group, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(group, key).GetData();
}

}  // namespace qel::setting
