#include "interface/statebank_wrapper.h"

#include "interface/log_interface.h"

namespace qel::kx {
namespace {

// Runs `access` on the manager while its own lock is held; without a manager the result is
// empty (0, empty text, false) and nothing is written.
template <class T, class Access>
auto under_lock(T* manager, Access access) -> decltype(access(*manager)) {
    using Result = decltype(access(*manager));
    if (!manager) return Result();
    manager->lock();
    interface_lock guard(manager);
    return access(*manager);
}

// One getter's result; a failure is logged under the getter's name.
bool fetched(const wchar_t* getter, bool ok) {
    if (!ok) QEL_LOG_DEBUG_ERROR(L"%ls failed!", getter);
    return ok;
}

}  // namespace

int32_t user_mgr_holder::get_user_number() const {
    return under_lock(ptr_,
                      [](glb::iuser_mgr& m) { return m.user ? static_cast<int32_t>(m.user->user_id) : 0; });
}

void user_mgr_holder::set_user_number(int32_t number) {
    under_lock(ptr_, [number](glb::iuser_mgr& m) {
        if (m.user) m.user->user_id = static_cast<uint32_t>(number);
    });
}

std::wstring user_mgr_holder::get_user_name() const {
    return under_lock(ptr_, [](glb::iuser_mgr& m) {
        const wchar_t* name = m.user && m.user->nickname ? m.user->nickname->c_str() : nullptr;
        return std::wstring(name ? name : L"");
    });
}

std::wstring user_mgr_holder::get_token() const {
    return under_lock(ptr_, [](glb::iuser_mgr& m) { return std::wstring(m.token->c_str()); });
}

void user_mgr_holder::set_token(const wchar_t* token) {
    under_lock(ptr_, [token](glb::iuser_mgr& m) { m.token->assign(token); });
}

void user_mgr_holder::set_account(const wchar_t* account) {
    under_lock(ptr_, [account](glb::iuser_mgr& m) { m.account->assign(account); });
}

std::wstring user_mgr_holder::get_private_key() const {
    return under_lock(ptr_, [](glb::iuser_mgr& m) { return std::wstring(m.private_key->c_str()); });
}

void user_mgr_holder::set_private_key(const wchar_t* key) {
    under_lock(ptr_, [key](glb::iuser_mgr& m) { m.private_key->assign(key); });
}

void user_mgr_holder::clear_state() {
    under_lock(ptr_, [](glb::iuser_mgr& m) { m.state = 0; });
}

bool cfg_mgr_holder::load_user_settings(const wchar_t* account) {
    return under_lock(ptr_, [account](glb::icfg_mgr& m) { return m.load_user_settings(account); });
}

bool cfg_mgr_holder::save_user_settings() {
    constexpr int32_t saved_time_only = 48;
    return under_lock(ptr_, [](glb::icfg_mgr& m) { return m.save_user_settings(saved_time_only); });
}

int64_t cfg_mgr_holder::get_saved_time() const {
    return under_lock(ptr_, [](glb::icfg_mgr& m) { return m.last_offline_time; });
}

void cfg_mgr_holder::set_saved_time(int64_t microseconds) {
    under_lock(ptr_, [microseconds](glb::icfg_mgr& m) { m.last_offline_time = microseconds; });
}

std::wstring web_srv_ini_holder::get_ent_url_config(const wchar_t* key, const wchar_t* fallback) const {
    if (!ptr_) return fallback ? fallback : L"";
    str_impl url;
    ptr_->get_url(key, fallback, &url);
    istr* expanded = nullptr;
    ptr_->get_url_config(url.c_str(), &expanded);
    iface_holder<istr> owned(expanded);
    return owned ? std::wstring(owned->c_str()) : std::wstring();
}

bool statebank_wrapper::init(imain* host) {
    container = host;
    glb::ipemo_op* found = query_module_as<glb::ipemo_op>(host, module_ids::statebank);
    if (!found) {
        QEL_LOG_DEBUG_ERROR(L"init pemo_op failed!");
        return false;
    }
    *root.out() = found;
    glb::ipemo_op* pemo = root.get();
    return fetched(L"create_user_mgr", pemo->create_user_mgr(user_mgr.out())) &&
           fetched(L"create_user_lst_mgr", pemo->create_user_lst_mgr(user_lst_mgr.out())) &&
           fetched(L"create_user_auth_mgr", pemo->create_user_auth_mgr(user_auth_mgr.out())) &&
           fetched(L"create_enterprise_mgr", pemo->create_enterprise_mgr(enterprise_mgr.out())) &&
           fetched(L"create_tribe_mgr", pemo->create_tribe_mgr(tribe_mgr.out())) &&
           fetched(L"create_cfg_mgr", pemo->create_cfg_mgr(cfg_mgr.out())) &&
           fetched(L"create_user_status_mgr", pemo->create_user_status_mgr(user_status_mgr.out())) &&
           fetched(L"create_online_notify_mgr", pemo->create_online_notify_mgr(online_notify_mgr.out())) &&
           fetched(L"create_buddy_mgr", pemo->create_buddy_mgr(buddy_mgr.out())) &&
           fetched(L"create_buddy_group_mgr", pemo->create_buddy_group_mgr(buddy_group_mgr.out())) &&
           fetched(L"create_recent_chat_mgr", pemo->create_recent_chat_mgr(recent_chat_mgr.out())) &&
           fetched(L"create_web_srv_ini_op", pemo->create_web_srv_ini_op(web_srv_ini_op.out())) &&
           fetched(L"create_person_mgr", pemo->create_person_mgr(person_mgr.out())) &&
           fetched(L"create_common_data_mgr", pemo->create_common_data_mgr(common_data_mgr.out())) &&
           fetched(L"create_cache_msg_mgr", pemo->create_cache_msg_mgr(cache_msg_mgr.out())) &&
           fetched(L"create_ent_url_cfg_mgr", pemo->create_ent_url_cfg_mgr(ent_url_cfg_mgr.out())) &&
           fetched(L"create_busi_notice_center", pemo->create_busi_notice_center(busi_notice_center.out())) &&
           fetched(L"create_notice_center", pemo->create_notice_center(notice_center.out())) &&
           fetched(L"create_sync_msg_mgr", pemo->create_sync_msg_mgr(sync_msg_mgr.out())) &&
           fetched(L"create_icfg_read_mgr", pemo->create_icfg_read_mgr(cfg_read_mgr.out()));
}

}  // namespace qel::kx
