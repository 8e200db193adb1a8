#include "statebank/user_auth_mgr_impl.h"

#include "statebank/module_functions.h"

namespace statebank {

bool user_auth_mgr_impl::has_auth(int32_t key, const wchar_t* text) {
    if (!text || !*text) return false;
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return false;
    if (found->second.level == kLevelByText) return found->second.texts.count(text) != 0;
    return found->second.level > 0;
}

void user_auth_mgr_impl::remove_auth(int32_t key) {
    lock();
    qel::kx::interface_lock guard(this);
    entries_.erase(key);
}

void user_auth_mgr_impl::set_auth(int32_t key, const wchar_t* text, int32_t level) {
    if (!text) return;
    lock();
    qel::kx::interface_lock guard(this);
    const bool is_new = entries_.count(key) == 0;
    entry& stored = entries_[key];
    stored.level = level;
    // A new entry records no empty text; a present one adds what it is given.
    if (level == kLevelByText && (!is_new || *text)) stored.texts.insert(text);
}

bool user_auth_mgr_impl::is_auth_level_high() {
    void* found = nullptr;
    if (!find_by_name(&found, L"ienterprise_mgr") || !found) return false;
    return static_cast<qel::glb::ienterprise_mgr*>(found)->get_created_ent_count() > 4;
}

}  // namespace statebank
