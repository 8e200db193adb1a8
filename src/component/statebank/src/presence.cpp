#include "statebank/presence.h"

#include "interface/log_interface.h"
#include "statebank/users.h"

namespace statebank {

using qel::glb::iuser_status_info;

bool user_status_info_impl::clone(iuser_status_info** out) {
    if (!out) return false;
    auto* copy = new user_status_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool user_status_info_impl::copy_from(iuser_status_info* other) {
    if (!other) return false;
    user_id = other->user_id;
    status = other->status;
    device = other->device;
    client = other->client;
    return true;
}

user_status_mgr_impl::user_status_mgr_impl(bool show_all_online)
    : manager(L"iuser_status_mgr"), show_all_online_(show_all_online) {}

iuser_status_info* user_status_mgr_impl::entry(uint32_t user_id, bool make) {
    if (!user_id) return nullptr;
    const auto found = records_.find(user_id);
    if (found != records_.end()) return found->second;
    if (!make) return nullptr;
    auto* record = new user_status_info_impl;
    record->user_id = user_id;
    records_[user_id] = record;
    return record;
}

iuser_status_info* user_status_mgr_impl::find_status(uint32_t user_id) {
    std::lock_guard guard(presence_lock_);
    return entry(user_id, false);
}

bool user_status_mgr_impl::get_status_info(uint32_t user_id, iuser_status_info** out) {
    if (!out) return true;
    std::lock_guard guard(presence_lock_);
    iuser_status_info* known = show_all_online_ ? nullptr : entry(user_id, false);
    if (known) return known->clone(out);
    auto* record = new user_status_info_impl;
    if (show_all_online_)
        record->status = qel::glb::presence_online;
    else
        record->user_id = user_id;
    *out = record;
    return true;
}

bool user_status_mgr_impl::set_status_info(uint32_t user_id, iuser_status_info* record) {
    if (!user_id) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"user_status_mgr_impl::set_status_info(): param invalid");
        return false;
    }
    if (!record) return false;
    std::lock_guard guard(presence_lock_);
    iuser_status_info* known = entry(user_id, true);
    known->status = record->status;
    known->device = record->device;
    known->client = record->client;
    return true;
}

int32_t user_status_mgr_impl::get_status(uint32_t user_id) {
    if (show_all_online_) return qel::glb::presence_online;
    std::lock_guard guard(presence_lock_);
    iuser_status_info* known = entry(user_id, false);
    return known ? known->status : qel::glb::presence_offline;
}

void user_status_mgr_impl::set_status(uint32_t user_id, int32_t value) {
    std::lock_guard guard(presence_lock_);
    if (iuser_status_info* known = entry(user_id, true)) known->status = value;
}

int32_t user_status_mgr_impl::get_my_status() {
    const uint32_t me = signed_in_user_id();
    return me ? get_status(me) : qel::glb::presence_offline;
}

void user_status_mgr_impl::set_my_status(int32_t value) {
    if (const uint32_t me = signed_in_user_id()) set_status(me, value);
}

int32_t user_status_mgr_impl::get_status_device(uint32_t user_id) {
    if (show_all_online_) return 1;
    std::lock_guard guard(presence_lock_);
    iuser_status_info* known = entry(user_id, false);
    return known ? known->device : 1;
}

void user_status_mgr_impl::set_status_device(uint32_t user_id, int32_t value) {
    std::lock_guard guard(presence_lock_);
    if (iuser_status_info* known = entry(user_id, false)) known->device = value;
}

int32_t user_status_mgr_impl::get_status_client(uint32_t user_id) {
    std::lock_guard guard(presence_lock_);
    iuser_status_info* known = entry(user_id, false);
    return known ? known->client : 0;
}

void user_status_mgr_impl::set_status_client(uint32_t user_id, int32_t value) {
    std::lock_guard guard(presence_lock_);
    if (iuser_status_info* known = entry(user_id, false)) known->client = value;
}

void user_status_mgr_impl::remove_user(uint32_t user_id) {
    std::lock_guard guard(presence_lock_);
    const auto found = records_.find(user_id);
    if (found == records_.end()) return;
    found->second->release();
    records_.erase(found);
}

void user_status_mgr_impl::clear() {
    std::lock_guard guard(presence_lock_);
    for (auto& [id, record] : records_) record->release();
    records_.clear();
}

void user_status_mgr_impl::set_all_status(int32_t value) {
    std::lock_guard guard(presence_lock_);
    for (auto& [id, record] : records_) record->status = value;
}

bool user_status_mgr_impl::has_user(uint32_t user_id) {
    std::lock_guard guard(presence_lock_);
    return entry(user_id, false) != nullptr;
}

iuser_status_info** user_status_mgr_impl::create_default_status_info(iuser_status_info** out) {
    if (out) *out = new user_status_info_impl;
    return out;
}

}  // namespace statebank
