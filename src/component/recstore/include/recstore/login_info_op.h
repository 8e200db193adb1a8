#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interface/data_interface.h"

namespace qel::data {

class login_info_impl final : public ilogin_info {
public:
    login_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(ilogin_info** out) override;
    bool copy_from(ilogin_info* source) override;

private:
    kx::str_impl user_id_text_;
    kx::str_impl user_def_text_;
    kx::str_impl password_text_;
    kx::str_impl face_image_text_;
};

// Table login_info of the system settings. Reads run at once; writes are queued to the user
// write thread, which runs them on the system settings.
class login_info_op_impl final : public db_transaction_slots<ilogin_info_op> {
public:
    login_info_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool delete_all() override;
    bool is_save_password(const wchar_t* user_id) override;
    bool clear_save_password(const wchar_t* key) override;
    bool save(ilogin_info* record) override;
    bool delete_by_user_def(const wchar_t* user_def) override;
    bool get_last_login_info(ilogin_info** out) override;
    bool get_by_user_id_user_def(const wchar_t* key, ilogin_info* record) override;
    bool get_by_user_id_user_def_order_last_login_time(const wchar_t* key, ilogin_info** out) override;
    bool update_face_image_by_user_id(const wchar_t* user_id, const wchar_t* face_image) override;
    bool get_login_infos(ilogin_info_list** out) override;
    bool replace_all(ilogin_info_list* records) override;
    bool delete_by_user_id(const wchar_t* user_id) override;

private:
    // The rows of `where` (may be empty), newest login first; null when the query failed or
    // there is no system settings database.
    isqlite3_table* select_rows(const std::wstring& where);
    // The rows of `key`, newest first, when there is at least one; null for an empty key, no
    // row or a failed query.
    isqlite3_table* select_by_key(const wchar_t* key);
};

}  // namespace qel::data
