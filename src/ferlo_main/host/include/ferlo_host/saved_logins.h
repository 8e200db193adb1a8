#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interface/data_interface.h"
#include "interface/interface_base.h"

namespace qel::glb {
class ipemo_op;
class iuser_status_mgr;
}  // namespace qel::glb

namespace ferlo {

// One saved login as the account drop-down shows it.
struct saved_login_row {
    std::wstring account;  // user_def: the account as typed
    std::wstring user_id;
    std::wstring password;  // empty unless remembered
    std::wstring face;      // a face file that exists, else the default face
    bool save_password = false;
    int32_t login_status = 0;
    int32_t auto_login = 0;
};

// The saved logins of this computer: rows of the data store's login_info table reached through
// the global data's root. Passwords travel here in the clear; the store keeps a remembered one
// only in its protected form and never stores one that is not remembered. Without the root every
// read is empty and every write does nothing. UI thread only.
class saved_logins {
public:
    // `default_face` is shown for a row whose face file does not exist.
    saved_logins(qel::glb::ipemo_op* root, std::wstring default_face);

    bool available() const { return root_ != nullptr; }
    // Every row, newest login first.
    std::vector<saved_login_row> rows() const;
    // The row of the newest login.
    std::optional<saved_login_row> latest() const;
    // Queues the deletion of the rows of `account`; false when the store cannot be reached.
    bool remove(const std::wstring& account) const;

    // The record of one login attempt: the newest row of the account (matched on user_id or
    // user_def) or a new one, holding what the attempt will store when it succeeds.
    class attempt {
    public:
        explicit operator bool() const { return record_.get() != nullptr; }
        qel::data::ilogin_info* record() const { return record_.get(); }

    private:
        friend class saved_logins;
        std::unique_ptr<qel::data::ilogin_info, void (*)(qel::data::ilogin_info*)> record_{nullptr, nullptr};
    };
    attempt prepare_attempt(const std::wstring& account, const std::wstring& password, int32_t login_status,
                            bool auto_login) const;

    // Stores the attempt after a successful login of user `user_number` at `now_seconds`: the
    // user's rows are replaced by the record, with the password only when `remember` is set.
    // Then the user starts with the record's presence (`status`, when given).
    bool store_success(const attempt& made, int32_t user_number, bool remember, int64_t now_seconds,
                       qel::glb::iuser_status_mgr* status) const;

    // The face shown for a stored face path.
    std::wstring face_of(const std::wstring& stored) const;

private:
    qel::kx::iface_holder<qel::data::ilogin_info_op> make_op() const;
    saved_login_row row_of(qel::data::ilogin_info* record) const;

    qel::glb::ipemo_op* root_;
    std::wstring default_face_;
};

}  // namespace ferlo
