/*
 * Sets up a signed-in account on top of the settings fixture and gives the page tests direct
 * access to the data behind the pages. SetUp selects the account and loads its settings, and the
 * other methods rely on that. Settings and the own user's fields are read and written in memory
 * under the owning object's lock. Writes to the database may arrive later, so stored() and
 * save_login() poll until the expected values can be read back.
 */
#include "pages_tree.h"

#include "interface/data_interface.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "uitest/ui_driver.h"

namespace {

// The guard lives until the work is done, so the work runs entirely under the object's lock.
// Results leave through captured references and must be copies, as nothing protects the object's
// data after the return.
template <class Work>
void under_lock(qel::kx::interface_base* object, Work&& work) {
    object->lock();
    qel::kx::interface_lock guard(object);
    work();
}

// The caller releases the returned object. A failed creation is reported here, and the pointer may
// then still be null.
qel::data::ilogin_info_op* login_records(qel::kx::statebank_wrapper& data) {
    qel::data::ilogin_info_op* records = nullptr;
    EXPECT_TRUE(data.root->create_login_info_op(&records));
    return records;
}

}  // namespace

void PagesTree::SetUp() {
    SettingTree::SetUp();
    // A failed ASSERT in the base set-up returns only from that function. Without this check the
    // lines below would go on with a host that may not exist.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(manager->main().set_account_dir(kAccount));
    under_lock(data().user_mgr.get(), [&] { data().user_mgr->account->assign(kAccount); });
    ASSERT_TRUE(data().cfg_mgr.load_user_settings(kAccount));
}

int32_t PagesTree::setting(int32_t qel::glb::icfg_mgr::*field) {
    int32_t value = 0;
    under_lock(data().cfg_mgr.get(), [&] { value = data().cfg_mgr.get()->*field; });
    return value;
}

void PagesTree::set_setting(int32_t qel::glb::icfg_mgr::*field, int32_t value) {
    under_lock(data().cfg_mgr.get(), [&] { data().cfg_mgr.get()->*field = value; });
}

std::wstring PagesTree::setting_text(qel::kx::istr* qel::glb::icfg_mgr::*field) {
    std::wstring value;
    // The text is copied into the string while the lock is held; keeping the bare pointer would
    // let a later change of the field pull it away.
    under_lock(data().cfg_mgr.get(), [&] { value = (data().cfg_mgr.get()->*field)->c_str(); });
    return value;
}

bool PagesTree::stored(int32_t qel::glb::icfg_mgr::*field, int32_t expected) {
    // A value apart from the expected one, so only the database can bring it back; a reload that
    // fails (the writer holds the connection) leaves the field as it was.
    bool seen = false;
    return uitest::pump_until(
        [&] {
            // Remembers a success, so a further call of the condition does not overwrite the field
            // again after the value was found.
            if (seen) return true;
            const int32_t before = setting(field);
            // With 1 expected, the field becomes -7 and only a reload can turn it back into 1. If
            // -7 itself is expected, -8 is used, so the marker never equals the expected value.
            set_setting(field, expected == -7 ? -8 : -7);
            const bool read = data().cfg_mgr.load_user_settings(kAccount);
            seen = read && setting(field) == expected;
            if (!read) set_setting(field, before);
            return seen;
        },
        20000);
}

void PagesTree::set_own_user(const wchar_t* name, const wchar_t* signature, const wchar_t* email,
                             const wchar_t* mobile) {
    under_lock(data().user_mgr.get(), [&] {
        qel::glb::iuser_info* user = data().user_mgr->user;
        user->nickname->assign_string(name);
        user->signature->assign_string(signature);
        user->email->assign(email);
        user->bind_mobile->assign(mobile);
    });
}

void PagesTree::cache_user(uint32_t id, const wchar_t* name) {
    void* made = nullptr;
    ASSERT_TRUE(manager->main().query_interface_by_iid_ex(&made, qel::kx::module_ids::statebank, 2012));
    auto* record = static_cast<qel::glb::iuser_info*>(made);
    record->user_id = id;
    record->nickname->assign(name);
    data().user_lst_mgr->update_user(record, true);
    // Gives back the reference obtained from the query, once the record has been handed to the
    // user list.
    record->release();
}

void PagesTree::save_login(int32_t auto_login, int32_t login_status, int32_t save_password) {
    void* made = nullptr;
    ASSERT_TRUE(manager->main().query_interface_by_iid_ex(&made, qel::kx::module_ids::recstore, 4180));
    auto* record = static_cast<qel::data::ilogin_info*>(made);
    record->user_id->assign(std::to_wstring(kMe).c_str());
    record->user_def->assign(kAccount);
    record->auto_login = auto_login;
    record->login_status = login_status;
    record->save_password = save_password;
    // The password is filled in only for a record that is to keep it; otherwise the field stays as
    // the new record came.
    if (save_password) record->password->assign(L"secret");
    record->last_login_time = 1700000000;
    qel::data::ilogin_info_op* records = login_records(data());
    ASSERT_TRUE(records->save(record));
    record->release();
    records->release();
    // A successful save() is not taken as proof that the record can be read. With auto_login 1 and
    // login_status 2, the wait ends when the newest record gives {1, 2}.
    ASSERT_TRUE(
        uitest::pump_until([&] { return newest_login() == std::make_pair(auto_login, login_status); }));
}

std::pair<int32_t, int32_t> PagesTree::newest_login() {
    // Stays {-1, -1} when there is no record or the lookup fails, which a caller polling for real
    // values takes as not there yet. The values are copied out before the record is released.
    std::pair<int32_t, int32_t> found{-1, -1};
    qel::data::ilogin_info_op* records = login_records(data());
    qel::data::ilogin_info* newest = nullptr;
    if (records && records->get_last_login_info(&newest) && newest) {
        found = {newest->auto_login, newest->login_status};
        newest->release();
    }
    if (records) records->release();
    return found;
}
