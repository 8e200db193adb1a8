#include "recstore/user_op.h"

namespace qel::data {

user_info_impl::user_info_impl() {
    kx::istr** const members[] = {&user_id,  &nickname,       &byname,         &remark,
                                  &email,    &tel_fix_home,   &face_url,       &bind_mobile,
                                  &birthday, &reserved_text1, &reserved_text2, &reserved_text3};
    for (std::size_t i = 0; i < std::size(members); ++i) *members[i] = &texts_[i];
}

const wchar_t* user_info_impl::name() {
    return kx::recstore_names::iuser_info;
}

bool user_info_impl::clone(iuser_info** out) {
    if (!out) return false;
    auto* copy = new user_info_impl;
    *out = copy;
    return copy->copy_from(this);
}

bool user_info_impl::copy_from(iuser_info* source) {
    if (!source) return false;
    kx::istr* iuser_info::*const texts[] = {
        &iuser_info::user_id,        &iuser_info::nickname,       &iuser_info::byname,
        &iuser_info::remark,         &iuser_info::email,          &iuser_info::tel_fix_home,
        &iuser_info::face_url,       &iuser_info::bind_mobile,    &iuser_info::birthday,
        &iuser_info::reserved_text1, &iuser_info::reserved_text2, &iuser_info::reserved_text3};
    for (auto text : texts) (this->*text)->assign((source->*text)->c_str());
    reserved_int = source->reserved_int;
    sex = source->sex;
    province_id = source->province_id;
    city_id = source->city_id;
    auth = source->auth;
    info_version = source->info_version;
    buddy_list_version = source->buddy_list_version;
    update_srv = source->update_srv;
    info_update_time = source->info_update_time;
    return true;
}

}  // namespace qel::data
