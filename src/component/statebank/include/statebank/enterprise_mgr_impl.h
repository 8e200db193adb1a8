#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "statebank/enterprise_info_impl.h"
#include "statebank/manager.h"

namespace qel::glb {

// A department's two counters, kept by the callers; never negative.
struct DepartInfo {
    std::wstring depart_id;
    int32_t first = 0;
    int32_t second = 0;
};

struct EntInfo {
    uint32_t ent_id = 0;
    std::map<std::wstring, std::shared_ptr<DepartInfo>> departs;
};

}  // namespace qel::glb

namespace statebank {

// The enterprise directory cache. It holds one reference to each enterprise; id 0 never enters.
class enterprise_mgr_impl : public manager<qel::glb::ienterprise_mgr> {
public:
    enterprise_mgr_impl() : manager(L"ienterprise_mgr") {}
    ~enterprise_mgr_impl() override { clear(); }

    qel::glb::ienterprise_info* add_ent(uint32_t ent_id, bool replace) override;
    qel::glb::ienterprise_info* get_ent(uint32_t ent_id, bool ask_server) override;
    void get_ent_ids(qel::kx::ivec_uint32** out) override;
    bool is_member_in_any_ent(uint32_t user_id) override;
    bool get_ent_member_info(uint32_t ent_id, uint32_t user_id, qel::glb::iemployee_info** out,
                             bool ask_server) override;
    qel::glb::iemployee_info* get_member_info(uint32_t ent_id, uint32_t user_id, bool ask_server) override;
    bool get_member_info_2(uint32_t user_id, qel::glb::iemployee_info_vec** out) override;
    bool get_member_info_3(uint32_t user_id, qel::glb::iemployee_info** out) override;
    bool get_member_list(uint32_t ent_id, const wchar_t* dep_id, qel::kx::ivec_uint32** out) override;
    qel::glb::idepart_info* get_depart_info(uint32_t ent_id, const wchar_t* dep_id, bool ask_server) override;
    bool get_depart_info_2(uint32_t ent_id, const wchar_t* dep_id, qel::glb::idepart_info** out,
                           bool ask_server) override;
    bool get_depart_list(uint32_t user_id, qel::glb::idepart_info_vec** out) override;
    bool get_depart_id_list(uint32_t user_id, qel::kx::ivec_str** out) override;
    bool get_depart_name(uint32_t ent_id, const wchar_t* dep_id, qel::kx::istr** out) override;
    qel::glb::ient_info_map* get_map() override;
    int32_t get_ent_count() override;
    void set_int_value(uint32_t key, int32_t value) override;
    int32_t get_int_value(uint32_t key) override;
    bool find_ent_by_name(const wchar_t* name) override;
    std::wstring get_member_position(uint32_t ent_id, uint32_t user_id, const wchar_t* dep_id) override;
    int32_t get_created_ent_count() override;
    bool get_ents_of_member(uint32_t user_id, qel::kx::ivec_uint32** out) override;
    std::wstring get_member_real_name(uint32_t ent_id, uint32_t user_id) override;
    bool get_member_names(uint32_t user_id, qel::kx::ivec_str** out) override;
    void clear() override;
    int32_t get_master_ent() override;
    void set_master_ent(int32_t ent_id) override;
    int32_t get_pending_count(uint32_t ent_id, const wchar_t* dep_id) override;
    void set_pending_count(uint32_t ent_id, const wchar_t* dep_id, int32_t value) override;
    int32_t get_pending_count2(uint32_t ent_id, const wchar_t* dep_id) override;
    void set_pending_count2(uint32_t ent_id, const wchar_t* dep_id, int32_t value) override;
    bool remove_ent(uint32_t ent_id) override;

private:
    qel::glb::ienterprise_info* cached(uint32_t ent_id);
    // The cached enterprises in map order; call under the lock.
    std::vector<std::pair<uint32_t, qel::glb::ienterprise_info*>> listed();
    // The counter of (ent_id, dep_id), or null when either is missing; made when `make`.
    qel::glb::DepartInfo* counters(uint32_t ent_id, const wchar_t* dep_id, bool make);
    int32_t read_counter(uint32_t ent_id, const wchar_t* dep_id, int32_t qel::glb::DepartInfo::*counter);
    void write_counter(uint32_t ent_id, const wchar_t* dep_id, int32_t value,
                       int32_t qel::glb::DepartInfo::*counter);

    ent_info_map_impl enterprises_;
    int32_t master_ent_ = 0;
    std::map<uint32_t, int32_t> int_values_;
    std::map<uint32_t, std::shared_ptr<qel::glb::EntInfo>> counters_;
};

}  // namespace statebank
