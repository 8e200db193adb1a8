#pragma once

#include "interface/data_interface.h"

namespace qel::data {

class user_info_impl final : public iuser_info {
public:
    user_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(iuser_info** out) override;
    bool copy_from(iuser_info* source) override;
    void reserved13(int32_t) override {}
    int32_t reserved14() override { return 0; }

private:
    kx::str_impl texts_[12];
};

// Users (user_info), friends (buddy), friend groups (buddy_group) and the online-notification
// list (online_notify) of the user database.
class user_op_impl final : public db_transaction_slots<iuser_op> {
public:
    user_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool insert(kx::ivec_dll* records, bool transaction) override;
    bool replace_user_info(iuser_info* record) override;
    bool delete_user_info_by_user_id(const wchar_t* user_id) override;
    bool delete_user_info() override;
    bool update_user_info_by_user_id(iuser_info* record) override;
    bool update_user_info_face_url_by_user_id(const wchar_t* user_id, const wchar_t* face_url) override;
    bool count_user_info_by_user_id(const wchar_t* user_id, bool* exists) override;
    bool get_user_info_by_user_id(const wchar_t* user_id, iuser_info** out) override;
    bool get_user_info(kx::ivec_dll** out) override;
    bool get_user_info_map(std::unordered_map<std::wstring, iuser_info*>* map) override;
    bool clean_user_buddy_info(const wchar_t* user_id) override;
    bool insert_buddy(const wchar_t* user_id, const wchar_t* group_name) override;
    bool buddy_del(const wchar_t* user_id) override;
    bool delete_buddy() override;
    bool get_buddy_by_group_name(const wchar_t* group_name, kx::ivec_str** out) override;
    bool get_buddy(kx::istr2str_map** out) override;
    bool insert_buddy_group(int32_t group_id, const wchar_t* group_name) override;
    bool delete_buddy_group_by_group_name(const wchar_t* group_name) override;
    bool delete_buddy_group() override;
    bool update_buddy_group_group_name_by_group_name(const wchar_t* old_name,
                                                     const wchar_t* new_name) override;
    bool get_buddy_group(kx::istr2int_map** out) override;
    bool insert_online_notify(const wchar_t* user_id, const wchar_t* nickname) override;
    bool delete_online_notify_by_user_id(const wchar_t* user_id) override;
    bool delete_online_notify() override;
    bool delete_online_notify_by_user_ids(kx::ivec_str* user_ids) override;
    bool get_online_notify(kx::istr2str_map** out) override;
};

}  // namespace qel::data
