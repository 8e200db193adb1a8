#include "ferlo_host/saved_logins.h"

#include <filesystem>
#include <system_error>

#include "framework/text.h"
#include "interface/ipemo_op.h"

namespace ferlo {
namespace {

void release_record(qel::data::ilogin_info* record) {
    if (record) record->release();
}

bool file_exists(const std::wstring& path) {
    if (path.empty()) return false;
    std::error_code ignored;
    return std::filesystem::is_regular_file(qel::kx::utility::wide_to_utf8(path), ignored);
}

}  // namespace

saved_logins::saved_logins(qel::glb::ipemo_op* root, std::wstring default_face)
    : root_(root), default_face_(std::move(default_face)) {}

qel::kx::iface_holder<qel::data::ilogin_info_op> saved_logins::make_op() const {
    qel::data::ilogin_info_op* op = nullptr;
    if (!root_ || !root_->create_login_info_op(&op))
        return qel::kx::iface_holder<qel::data::ilogin_info_op>();
    return qel::kx::iface_holder<qel::data::ilogin_info_op>(op);
}

std::wstring saved_logins::face_of(const std::wstring& stored) const {
    return file_exists(stored) ? stored : default_face_;
}

saved_login_row saved_logins::row_of(qel::data::ilogin_info* record) const {
    saved_login_row row;
    row.account = qel::kx::istr_text(record->user_def);
    row.user_id = qel::kx::istr_text(record->user_id);
    row.save_password = record->save_password != 0;
    if (row.save_password) row.password = qel::kx::istr_text(record->password);
    row.face = face_of(qel::kx::istr_text(record->face_image));
    row.login_status = record->login_status;
    row.auto_login = record->auto_login;
    return row;
}

std::vector<saved_login_row> saved_logins::rows() const {
    std::vector<saved_login_row> rows;
    const auto op = make_op();
    qel::data::ilogin_info_list* list = nullptr;
    if (!op || !op->get_login_infos(&list) || !list) return rows;
    for (list->move_first(); !list->is_end(); list->move_next()) {
        qel::data::ilogin_info* record = list->get();
        if (!record) continue;
        rows.push_back(row_of(record));
        record->release();
    }
    list->release();
    return rows;
}

std::optional<saved_login_row> saved_logins::latest() const {
    const auto op = make_op();
    qel::data::ilogin_info* record = nullptr;
    if (!op || !op->get_last_login_info(&record) || !record) return std::nullopt;
    saved_login_row row = row_of(record);
    record->release();
    return row;
}

bool saved_logins::remove(const std::wstring& account) const {
    const auto op = make_op();
    return op && op->delete_by_user_def(account.c_str());
}

saved_logins::attempt saved_logins::prepare_attempt(const std::wstring& account, const std::wstring& password,
                                                    int32_t login_status, bool auto_login) const {
    attempt made;
    const auto op = make_op();
    if (!op) return made;
    qel::data::ilogin_info* record = nullptr;
    if (!op->get_by_user_id_user_def_order_last_login_time(account.c_str(), &record) || !record) {
        record = nullptr;
        if (!root_->create_login_info(&record) || !record) return made;
    }
    made.record_ = {record, release_record};
    record->user_def->assign(account.c_str());
    record->password->assign(password.c_str());
    record->save_password = 0;
    record->save_info = 1;
    record->login_status = login_status;
    record->auto_login = auto_login ? 1 : 0;
    return made;
}

bool saved_logins::store_success(const attempt& made, int32_t user_number, bool remember, int64_t now_seconds,
                                 qel::glb::iuser_status_mgr* status) const {
    const auto op = make_op();
    qel::data::ilogin_info* record = made.record();
    if (!op || !record) return false;
    record->last_login_time = now_seconds;
    record->user_id->assign(std::to_wstring(user_number).c_str());
    record->save_password = remember ? 1 : 0;
    // The attempt keeps its password for the login itself; only a remembered one is stored.
    const std::wstring password = qel::kx::istr_text(record->password);
    if (!remember) record->password->assign(L"");
    const bool saved = op->save(record);
    if (!remember) record->password->assign(password.c_str());
    if (status) status->set_status(static_cast<uint32_t>(user_number), record->login_status);
    return saved;
}

}  // namespace ferlo
