#pragma once

#include <unordered_map>

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

class user_info_impl : public qel::glb::iuser_info {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"iuser_info"; }
    int32_t iid() override { return 2012; }
    bool clone(qel::glb::iuser_info** out) override;
    bool copy_from(qel::glb::iuser_info* other) override;
    void reserved_a(intptr_t) override {}
    int32_t reserved_b() override { return 0; }
};

// The signed-in account; it owns the user record it is made with.
class user_mgr_impl : public manager<qel::glb::iuser_mgr> {
public:
    explicit user_mgr_impl(qel::glb::iuser_info* own_record);
    ~user_mgr_impl() override;
    bool reserved_a() override { return false; }
    bool reserved_b() override { return false; }
};

// The signed-in user's id, read under the user manager's lock; 0 without one.
uint32_t signed_in_user_id();

class user_lst_mgr_impl : public manager<qel::glb::iuser_lst_mgr> {
public:
    user_lst_mgr_impl() : manager(L"iuser_lst_mgr") {}
    ~user_lst_mgr_impl() override { clear(); }

    void update_user(qel::glb::iuser_info* record, bool overwrite) override;
    qel::glb::iuser_info* find_user(uint32_t user_id, bool wait, bool fetch) override;
    bool get_user_copy(uint32_t user_id, qel::glb::iuser_info** out, bool fetch) override;
    bool get_face_url(uint32_t user_id, qel::kx::istr** out) override;
    bool get_signature(uint32_t user_id, qel::kx::istr** out) override;
    void put_user(uint32_t user_id, qel::glb::iuser_info* record) override;
    void remove_user(uint32_t user_id) override;
    void clear() override;
    void set_user_value(uint32_t user_id, const wchar_t* byname) override;
    bool has_user(uint32_t user_id) override;
    bool has_user_number(const wchar_t* text, qel::glb::iuser_info** out) override;
    void drop_arrived_ids(qel::kx::ivec_uint32* ids) override;
    bool clean_user_buddy_info(uint32_t user_id) override;
    int32_t get_sex(uint32_t user_id) override;
    void move_first() override;
    void move_next() override;
    bool map_at_end() override;
    qel::glb::iuser_info* map_current() override;
    std::wstring get_user_record(uint32_t user_id) override;
    void set_user_value2(uint32_t user_id, const wchar_t* bind_mobile) override;
    void set_user_value3(uint32_t user_id, const wchar_t* email) override;

private:
    using map = std::unordered_map<uint32_t, qel::glb::iuser_info*>;
    // The cached record (borrowed), null for id 0 or an uncached user; call under the lock.
    qel::glb::iuser_info* cached(uint32_t user_id);
    // Runs `change` on the cached record under the lock.
    template <class Change>
    void change_cached(uint32_t user_id, Change change);
    // Asks the SDK bridge for the user; the answer comes back through update_user.
    void request(uint32_t user_id);

    map users_;
    map::iterator cursor_ = users_.end();
};

}  // namespace statebank
