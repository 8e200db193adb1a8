#pragma once

#include "interface/container_impl.h"
#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

class person_info_impl : public qel::glb::iperson_info {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"iperson_info"; }
    int32_t iid() override { return 2008; }
    bool clone(qel::glb::iperson_info** out) override;
    bool copy_from(qel::glb::iperson_info* other) override;
};

// Person records from the user list and the directory; no lock of its own: each step runs under
// the lock of the manager it asks.
class person_mgr_impl : public manager<qel::glb::iperson_mgr> {
public:
    person_mgr_impl() : manager(L"iperson_mgr") {}

    bool get_my_person(qel::glb::iperson_info** out) override;
    bool find_person(const wchar_t* user_id, qel::glb::iperson_info** out) override;
    bool reserved_a() override { return true; }
    bool reserved_b() override { return true; }
    void reserved_c() override {}
    bool get_person_info(const wchar_t* user_id, qel::glb::iperson_info** out) override;
    bool fetch_tribe_member_users(const wchar_t* tribe_id, bool flag) override;
    bool fetch_depart_member_users(int32_t ent_id, const wchar_t* dep_id, bool flag) override;
    bool refresh_person(const wchar_t* user_id, intptr_t unused) override;
};

// The online-notification list, guarded by the manager's lock (the map's own is not used).
class online_notify_mgr_impl : public manager<qel::glb::ionline_notify_mgr> {
public:
    online_notify_mgr_impl() : manager(L"ionline_notify_mgr") {}

    bool load() override;
    bool save() override;
    bool add_user(const wchar_t* user_id, const wchar_t* nickname, intptr_t unused) override;
    void remove_user(const wchar_t* user_id) override;
    bool clear() override;
    bool remove_users(qel::kx::ivec_str* user_ids) override;
    bool has_user(const wchar_t* user_id) override;
    qel::kx::istr2str_map* get_map() override;

private:
    qel::kx::istr2str_map_impl users_;
};

}  // namespace statebank
