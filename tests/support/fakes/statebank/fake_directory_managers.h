#pragma once

#include "interface/directory_interface.h"

// The stand-in's enterprise directory and authority: single objects that hold nothing.
namespace fake_directory {

class authority : public qel::glb::iuser_auth_mgr {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"iuser_auth_mgr"; }
    bool has_auth(int32_t, const wchar_t*) override { return false; }
    void remove_auth(int32_t) override {}
    void set_auth(int32_t, const wchar_t*, int32_t) override {}
    uint32_t get_auth_flag() override { return 1; }
    void set_auth_flag(bool) override {}
    bool is_auth_level_high() override { return false; }
    void set_auth_value(bool) override {}
};

class directory : public qel::glb::ienterprise_mgr {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ienterprise_mgr"; }
    qel::glb::ienterprise_info* add_ent(uint32_t, bool) override { return nullptr; }
    qel::glb::ienterprise_info* get_ent(uint32_t, bool) override { return nullptr; }
    void get_ent_ids(qel::kx::ivec_uint32**) override {}
    bool is_member_in_any_ent(uint32_t) override { return false; }
    bool get_ent_member_info(uint32_t, uint32_t, qel::glb::iemployee_info**, bool) override { return false; }
    qel::glb::iemployee_info* get_member_info(uint32_t, uint32_t, bool) override { return nullptr; }
    bool get_member_info_2(uint32_t, qel::glb::iemployee_info_vec**) override { return false; }
    bool get_member_info_3(uint32_t, qel::glb::iemployee_info**) override { return false; }
    bool get_member_list(uint32_t, const wchar_t*, qel::kx::ivec_uint32**) override { return false; }
    qel::glb::idepart_info* get_depart_info(uint32_t, const wchar_t*, bool) override { return nullptr; }
    bool get_depart_info_2(uint32_t, const wchar_t*, qel::glb::idepart_info**, bool) override {
        return false;
    }
    bool get_depart_list(uint32_t, qel::glb::idepart_info_vec**) override { return false; }
    bool get_depart_id_list(uint32_t, qel::kx::ivec_str**) override { return false; }
    bool get_depart_name(uint32_t, const wchar_t*, qel::kx::istr**) override { return false; }
    qel::glb::ient_info_map* get_map() override { return nullptr; }
    int32_t get_ent_count() override { return 0; }
    void set_int_value(uint32_t, int32_t) override {}
    int32_t get_int_value(uint32_t) override { return 0; }
    bool find_ent_by_name(const wchar_t*) override { return false; }
    std::wstring get_member_position(uint32_t, uint32_t, const wchar_t*) override { return {}; }
    int32_t get_created_ent_count() override { return 0; }
    bool get_ents_of_member(uint32_t, qel::kx::ivec_uint32**) override { return false; }
    std::wstring get_member_real_name(uint32_t, uint32_t) override { return {}; }
    bool get_member_names(uint32_t, qel::kx::ivec_str**) override { return false; }
    void clear() override {}
    int32_t get_master_ent() override { return 0; }
    void set_master_ent(int32_t) override {}
    int32_t get_pending_count(uint32_t, const wchar_t*) override { return 0; }
    void set_pending_count(uint32_t, const wchar_t*, int32_t) override {}
    int32_t get_pending_count2(uint32_t, const wchar_t*) override { return 0; }
    void set_pending_count2(uint32_t, const wchar_t*, int32_t) override {}
    bool remove_ent(uint32_t) override { return false; }
};

}  // namespace fake_directory
