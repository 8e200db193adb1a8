#pragma once

#include "interface/ipemo_op.h"

// The stand-in's group, person and online-notification managers: single objects that hold
// nothing and answer as for an unknown group or user; and a group record for caches built on them.
namespace fake_groups {

template <class Interface>
class stand_in : public Interface {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"manager"; }
};

// A cached group whose member list is complete as its flag says; it holds no members.
class cached_group : public qel::glb::itribe_info {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"itribe_info"; }
    bool clone(itribe_info**) override { return false; }
    bool copy_from(itribe_info*) override { return false; }
    bool get_member_info(uint32_t, qel::glb::itribe_member_info**) override { return false; }
    bool has_member(uint32_t) override { return false; }
    bool add_member_info(uint32_t, qel::glb::itribe_member_info*, qel::glb::iuser_info*, bool) override {
        return false;
    }
    bool set_member(uint32_t, qel::glb::itribe_member_info*) override { return false; }
    bool swap_members(qel::glb::itribe_member_info_list*) override { return false; }
    bool remove_member(uint32_t) override { return false; }
    bool clear_members() override { return false; }
    int32_t get_member_count() override { return 0; }
    std::wstring GetTribeMemberName(uint32_t, bool) override { return {}; }
    bool is_in_list_a(uint32_t) override { return false; }
    bool is_in_list_b(uint32_t) override { return false; }
    void set_full_flag(uint8_t flag) override { members_complete = flag; }
    uint8_t get_full_flag() override { return members_complete; }
    bool get_member_role(uint32_t, int32_t*) override { return false; }
    qel::glb::itribe_member_info* find_member(uint32_t) override { return nullptr; }
};

class tribes : public stand_in<qel::glb::itribe_mgr> {
public:
    void clear() override {}
    int32_t get_tribe_count() override { return 0; }
    uint32_t find_tribe_id_by_dept(uint32_t, const wchar_t*) override { return 0; }
    bool has_tribe(uint32_t) override { return false; }
    bool is_tribe_loaded(uint32_t) override { return false; }
    qel::glb::itribe_info* find_tribe(uint32_t) override { return nullptr; }
    bool get_tribe_copy(uint32_t, qel::glb::itribe_info**) override { return false; }
    bool get_tribe_name(uint32_t, qel::kx::istr**) override { return false; }
    bool update_tribe(qel::glb::itribe_info* record, bool) override { return record != nullptr; }
    bool add_tribe(qel::glb::itribe_info* record, bool) override {
        if (record) record->release();
        return record != nullptr;
    }
    void remove_tribe(uint32_t) override {}
    void clear_tribe_members(uint32_t) override {}
    bool has_tribe_member(uint32_t, uint32_t) override { return false; }
    bool get_tribe_member_info(uint32_t, uint32_t, qel::glb::itribe_member_info**) override { return false; }
    bool get_tribes_of_member(uint32_t, qel::kx::ivec_uint32**) override { return false; }
    bool get_tribe_ids(qel::kx::ivec_uint32** out) override {
        return give(out, new qel::kx::ivec_uint32_impl);
    }
    bool get_tribe_ptrs(qel::glb::itribe_vec** out) override {
        return give(
            out,
            new qel::kx::std_container_impl<qel::glb::qel_param_name_itribe_vec_t,
                                            std::vector<qel::glb::itribe_info*>, qel::glb::itribe_info*>);
    }
    bool get_tribe_list(qel::kx::ilist_uint32** out) override {
        return give(out, new qel::kx::ilist_uint32_impl);
    }
    bool get_member_role(uint32_t, uint32_t, int32_t* out) override {
        if (out) *out = 0;
        return false;
    }
    bool set_member_role(uint32_t, uint32_t, int32_t) override { return false; }
    bool set_member_alias(uint32_t, uint32_t, const wchar_t*) override { return false; }
    bool set_member_nickname(uint32_t, uint32_t, const wchar_t*) override { return false; }
    void inc_tribe_counter(uint32_t) override {}
    bool get_tribe_member_ids(uint32_t, qel::kx::ivec_uint32**) override { return false; }
    void set_list_state(int32_t) override {}
    int32_t get_list_state() override { return 0; }
    void set_state(int32_t) override {}
    int32_t get_state() override { return -1; }
    void clear_all_members() override {}
    void destroy() override {}
    bool find_tribe_id_of_kind2(uint32_t, uint32_t*) override { return false; }
    bool find_tribe_id_of_kind3_by_dept(uint32_t, const wchar_t*, uint32_t*) override { return false; }
    int32_t get_tribe_type(uint32_t) override { return -1; }
    std::wstring get_member_display_name(uint32_t, uint32_t user_id, bool) override {
        return std::to_wstring(user_id);
    }
    bool get_member_name(uint32_t, uint32_t, qel::kx::istr** out) override {
        if (out) *out = new qel::kx::str_impl(L"");
        return false;
    }
    bool get_org_tribes(qel::kx::ivec_dll** out) override { return give(out, new qel::kx::ivec_dll_impl); }
    bool get_created_tribes(qel::kx::ivec_dll** out) override {
        return give(out, new qel::kx::ivec_dll_impl);
    }
    bool get_joined_tribes(qel::kx::ivec_dll** out) override { return give(out, new qel::kx::ivec_dll_impl); }
    bool remove_tribe_member(uint32_t, uint32_t) override { return true; }
    bool is_in_tribe_list_a(uint32_t, uint32_t) override { return true; }
    bool is_in_tribe_list_b(uint32_t, uint32_t) override { return true; }
    int32_t get_tribe_list_a_size(uint32_t) override { return 0; }
    int32_t get_tribe_list_b_size(uint32_t) override { return 0; }
    qel::glb::itribe_map* get_map() override { return &map_; }
    bool is_ordinary_tribe(uint32_t) override { return false; }
    bool get_tribe_shared(uint32_t, qel::glb::itribe_info**) override { return false; }

private:
    template <class T, class Made>
    static bool give(T** out, Made* made) {
        if (out)
            *out = made;
        else
            made->release();
        return true;
    }
    qel::kx::std_map_impl<qel::glb::qel_param_name_itribe_map_t, uint32_t, qel::glb::itribe_info*, uint32_t,
                          qel::glb::itribe_info*>
        map_;
};

class persons : public stand_in<qel::glb::iperson_mgr> {
public:
    bool get_my_person(qel::glb::iperson_info**) override { return false; }
    bool find_person(const wchar_t*, qel::glb::iperson_info**) override { return false; }
    bool reserved_a() override { return true; }
    bool reserved_b() override { return true; }
    void reserved_c() override {}
    bool get_person_info(const wchar_t*, qel::glb::iperson_info**) override { return false; }
    bool fetch_tribe_member_users(const wchar_t*, bool) override { return false; }
    bool fetch_depart_member_users(int32_t, const wchar_t*, bool) override { return false; }
    bool refresh_person(const wchar_t*, intptr_t) override { return false; }
};

class online_notify : public stand_in<qel::glb::ionline_notify_mgr> {
public:
    bool load() override { return false; }
    bool save() override { return false; }
    bool add_user(const wchar_t*, const wchar_t*, intptr_t) override { return false; }
    void remove_user(const wchar_t*) override {}
    bool clear() override { return true; }
    bool remove_users(qel::kx::ivec_str*) override { return true; }
    bool has_user(const wchar_t*) override { return false; }
    qel::kx::istr2str_map* get_map() override { return &map_; }

private:
    qel::kx::istr2str_map_impl map_;
};

}  // namespace fake_groups
