#include "statebank/users.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "interface/log_interface.h"
#include "statebank/directory_requests.h"
#include "statebank/ini_document.h"
#include "statebank/module_functions.h"

namespace statebank {
namespace {

using qel::glb::iuser_info;

void copy_text(qel::kx::istr* to, qel::kx::istr* from) {
    to->assign(from->c_str());
}

bool is_empty(qel::kx::istr* text) {
    return !*text->c_str();
}

}  // namespace

bool user_info_impl::clone(iuser_info** out) {
    if (!out) return false;
    auto* copy = new user_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool user_info_impl::copy_from(iuser_info* other) {
    if (!other) return false;
    user_id = other->user_id;
    qel::kx::istr* iuser_info::*const texts[] = {
        &iuser_info::nickname,     &iuser_info::byname,      &iuser_info::signature,   &iuser_info::email,
        &iuser_info::tel_fix_home, &iuser_info::face_url,    &iuser_info::bind_mobile, &iuser_info::birthday,
        &iuser_info::extra_text,   &iuser_info::user_text_1, &iuser_info::user_text_2,
    };
    for (auto text : texts) copy_text(this->*text, other->*text);
    friend_value = other->friend_value;
    sex = other->sex;
    province_id = other->province_id;
    city_id = other->city_id;
    auth = other->auth;
    info_version = other->info_version;
    buddy_list_version = other->buddy_list_version;
    update_srv = other->update_srv;
    info_update_time = other->info_update_time;
    return true;
}

user_mgr_impl::user_mgr_impl(iuser_info* own_record) : manager(L"iuser_mgr") {
    user = own_record;
}

user_mgr_impl::~user_mgr_impl() {
    if (user) user->release();
}

uint32_t signed_in_user_id() {
    void* found = nullptr;
    if (!find_by_name(&found, L"iuser_mgr") || !found) return 0;
    auto* users = static_cast<qel::glb::iuser_mgr*>(found);
    users->lock();
    qel::kx::interface_lock guard(users);
    return users->user ? users->user->user_id : 0;
}

iuser_info* user_lst_mgr_impl::cached(uint32_t user_id) {
    const auto found = user_id ? users_.find(user_id) : users_.end();
    return found == users_.end() ? nullptr : found->second;
}

template <class Change>
void user_lst_mgr_impl::change_cached(uint32_t user_id, Change change) {
    lock();
    qel::kx::interface_lock guard(this);
    if (iuser_info* record = cached(user_id)) change(*record);
}

void user_lst_mgr_impl::request(uint32_t user_id) {
    // The answer arrives later through the bridge's update_user; nothing waits for it.
    ask_user(user_id, user_id == signed_in_user_id());
}

void user_lst_mgr_impl::update_user(iuser_info* record, bool overwrite) {
    if (!record || !record->user_id) return;
    lock();
    qel::kx::interface_lock guard(this);
    iuser_info* known = cached(record->user_id);
    if (!known) {
        iuser_info* copy = nullptr;
        if (record->clone(&copy)) users_[record->user_id] = copy;
        return;
    }
    if (overwrite) {
        known->copy_from(record);
        return;
    }
    if (is_empty(known->nickname)) copy_text(known->nickname, record->nickname);
    if (is_empty(known->face_url)) copy_text(known->face_url, record->face_url);
}

iuser_info* user_lst_mgr_impl::find_user(uint32_t user_id, bool, bool fetch) {
    if (!user_id) return nullptr;
    {
        lock();
        qel::kx::interface_lock guard(this);
        if (iuser_info* record = cached(user_id)) return record;
    }
    if (fetch) request(user_id);
    return nullptr;
}

bool user_lst_mgr_impl::get_user_copy(uint32_t user_id, iuser_info** out, bool fetch) {
    if (!user_id || !out) return false;
    {
        lock();
        qel::kx::interface_lock guard(this);
        if (iuser_info* record = cached(user_id)) return record->clone(out);
    }
    if (fetch) request(user_id);
    return false;
}

bool user_lst_mgr_impl::get_face_url(uint32_t user_id, qel::kx::istr** out) {
    lock();
    qel::kx::interface_lock guard(this);
    iuser_info* record = cached(user_id);
    if (!record || !out) return false;
    *out = new qel::kx::str_impl(record->face_url->c_str());
    return true;
}

bool user_lst_mgr_impl::get_signature(uint32_t user_id, qel::kx::istr** out) {
    lock();
    qel::kx::interface_lock guard(this);
    iuser_info* record = cached(user_id);
    if (!record || !out) return false;
    *out = new qel::kx::str_impl(record->signature->c_str());
    return true;
}

void user_lst_mgr_impl::put_user(uint32_t user_id, iuser_info* record) {
    if (!user_id || !record) return;
    lock();
    qel::kx::interface_lock guard(this);
    if (iuser_info* known = cached(user_id)) {
        known->copy_from(record);
        return;
    }
    iuser_info* copy = nullptr;
    if (record->clone(&copy)) users_[user_id] = copy;
}

void user_lst_mgr_impl::remove_user(uint32_t user_id) {
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = user_id ? users_.find(user_id) : users_.end();
    if (found == users_.end()) return;
    if (cursor_ == found) cursor_ = users_.end();
    found->second->release();
    users_.erase(found);
}

void user_lst_mgr_impl::clear() {
    lock();
    qel::kx::interface_lock guard(this);
    for (auto& [id, record] : users_) record->release();
    users_.clear();
    cursor_ = users_.end();
}

void user_lst_mgr_impl::set_user_value(uint32_t user_id, const wchar_t* byname) {
    change_cached(user_id, [byname](iuser_info& r) { r.byname->assign(byname ? byname : L""); });
}

bool user_lst_mgr_impl::has_user(uint32_t user_id) {
    lock();
    qel::kx::interface_lock guard(this);
    return cached(user_id) != nullptr;
}

bool user_lst_mgr_impl::has_user_number(const wchar_t* text, iuser_info** out) {
    if (!text || !out) return false;
    const uint32_t number = static_cast<uint32_t>(decimal_value(text));
    lock();
    qel::kx::interface_lock guard(this);
    // The id decides before any telephone number does.
    if (iuser_info* record = cached(number)) return record->clone(out);
    for (auto& [id, record] : users_) {
        if (std::wcscmp(record->bind_mobile->c_str(), text) == 0 ||
            std::wcscmp(record->tel_fix_home->c_str(), text) == 0)
            return record->clone(out);
    }
    return false;
}

void user_lst_mgr_impl::drop_arrived_ids(qel::kx::ivec_uint32* ids) {
    if (!ids) return;
    lock();
    qel::kx::interface_lock guard(this);
    std::vector<uint32_t>& list = *ids->data();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](uint32_t id) {
                                  iuser_info* record = cached(id);
                                  return record && record->update_srv == 1;
                              }),
               list.end());
    ids->move_first();
}

bool user_lst_mgr_impl::clean_user_buddy_info(uint32_t user_id) {
    if (!user_id) {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"user_lst_mgr_impl::clean_user_buddy_info(): param invalid");
        return false;
    }
    change_cached(user_id, [](iuser_info& r) {
        for (qel::kx::istr* text : {r.bind_mobile, r.birthday, r.email, r.tel_fix_home}) text->assign(L"");
    });
    return true;
}

int32_t user_lst_mgr_impl::get_sex(uint32_t user_id) {
    lock();
    qel::kx::interface_lock guard(this);
    iuser_info* record = cached(user_id);
    return record ? record->sex : 1;
}

void user_lst_mgr_impl::move_first() {
    cursor_ = users_.begin();
}

void user_lst_mgr_impl::move_next() {
    if (cursor_ != users_.end()) ++cursor_;
}

bool user_lst_mgr_impl::map_at_end() {
    return cursor_ == users_.end();
}

iuser_info* user_lst_mgr_impl::map_current() {
    return cursor_ == users_.end() ? nullptr : cursor_->second;
}

std::wstring user_lst_mgr_impl::get_user_record(uint32_t user_id) {
    lock();
    qel::kx::interface_lock guard(this);
    iuser_info* record = cached(user_id);
    return record ? record->nickname->c_str() : L"";
}

void user_lst_mgr_impl::set_user_value2(uint32_t user_id, const wchar_t* bind_mobile) {
    change_cached(user_id,
                  [bind_mobile](iuser_info& r) { r.bind_mobile->assign(bind_mobile ? bind_mobile : L""); });
}

void user_lst_mgr_impl::set_user_value3(uint32_t user_id, const wchar_t* email) {
    change_cached(user_id, [email](iuser_info& r) { r.email->assign(email ? email : L""); });
}

}  // namespace statebank
