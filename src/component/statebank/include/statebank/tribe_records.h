#pragma once

#include "interface/container_impl.h"
#include "interface/ipemo_op.h"

namespace statebank {

class tribe_member_info : public qel::glb::itribe_member_info {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"itribe_member_info"; }
    bool clone(qel::glb::itribe_member_info** out) override;
    bool copy_from(qel::glb::itribe_member_info* other) override;
};

// A group record owning its member records (one reference each) and its member map. Its
// operations take the record's lock, the getters too (the SDK's threads fill members while the
// UI thread counts them); find_member hands out a member without it: keep the lock meanwhile.
class tribe_info : public qel::glb::itribe_info {
public:
    tribe_info();
    ~tribe_info() override;

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"itribe_info"; }
    bool clone(qel::glb::itribe_info** out) override;
    bool copy_from(qel::glb::itribe_info* other) override;
    bool get_member_info(uint32_t user_id, qel::glb::itribe_member_info** out) override;
    bool has_member(uint32_t user_id) override;
    bool add_member_info(uint32_t user_id, qel::glb::itribe_member_info* member, qel::glb::iuser_info* user,
                         bool replace) override;
    bool set_member(uint32_t user_id, qel::glb::itribe_member_info* member) override;
    bool swap_members(qel::glb::itribe_member_info_list* other) override;
    bool remove_member(uint32_t user_id) override;
    bool clear_members() override;
    int32_t get_member_count() override;
    std::wstring GetTribeMemberName(uint32_t member_id, bool fetch) override;
    bool is_in_list_a(uint32_t id) override;
    bool is_in_list_b(uint32_t id) override;
    void set_full_flag(uint8_t flag) override;
    uint8_t get_full_flag() override;
    bool get_member_role(uint32_t user_id, int32_t* out) override;
    qel::glb::itribe_member_info* find_member(uint32_t user_id) override;

private:
    using member_map =
        qel::kx::std_map_impl<qel::glb::qel_param_name_itribe_member_info_list_t, uint32_t,
                              qel::glb::itribe_member_info*, uint32_t, qel::glb::itribe_member_info*>;
    member_map member_map_;
};

// Whether `b` holds every value a copy of `a` takes (`tribe_info::copy_from`): the group's fields,
// its lists and each member with all its fields. Call under the lock that keeps `a` from
// changing; no member map's cursor moves.
bool same_group_values(qel::glb::itribe_info& a, qel::glb::itribe_info& b);

}  // namespace statebank
