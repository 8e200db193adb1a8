#include "statebank/ent_url_config_mgr_impl.h"

namespace statebank {

void ent_url_config_mgr_impl::set_url(uint32_t ent_id, const wchar_t* key, const wchar_t* value) {
    if (!key) return;
    lock();
    qel::kx::interface_lock guard(this);
    urls_[ent_id].emplace(key, value ? value : L"");
}

const wchar_t* ent_url_config_mgr_impl::get_url(uint32_t ent_id, const wchar_t* key) {
    if (!key) return nullptr;
    lock();
    qel::kx::interface_lock guard(this);
    const auto enterprise = urls_.find(ent_id);
    if (enterprise == urls_.end()) return nullptr;
    const auto found = enterprise->second.find(key);
    return found == enterprise->second.end() ? nullptr : found->second.c_str();
}

}  // namespace statebank
