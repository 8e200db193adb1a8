#pragma once

#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/map_walk.h"

namespace statebank {

// A cache map whose owner walks its entries without moving the cursor it shares with callers.
template <class Map>
class walkable_map : public Map {
public:
    // Calls visit(key, value) for every entry, in map order.
    template <class Visit>
    void each(Visit visit) {
        qel::kx::for_each_entry(*this, visit);
    }
};

using ent_info_map_impl =
    walkable_map<qel::kx::std_map_impl<qel::glb::qel_param_name_ient_info_map_t, uint32_t,
                                       qel::glb::ienterprise_info*, uint32_t, qel::glb::ienterprise_info*>>;
using depart_info_map_impl =
    walkable_map<qel::kx::std_map_impl<qel::glb::qel_param_name_idepart_info_map_t, std::wstring,
                                       qel::glb::idepart_info*, const wchar_t*, qel::glb::idepart_info*>>;
using employee_info_map_impl =
    walkable_map<qel::kx::std_map_impl<qel::glb::qel_param_name_iemployee_info_map_t, uint32_t,
                                       qel::glb::iemployee_info*, uint32_t, qel::glb::iemployee_info*>>;
using employee_info_vec_impl =
    qel::kx::std_container_impl<qel::glb::qel_param_name_iemployee_info_vec_t,
                                std::vector<qel::glb::iemployee_info*>, qel::glb::iemployee_info*>;
using depart_info_vec_impl =
    qel::kx::std_container_impl<qel::glb::qel_param_name_idepart_info_vec_t,
                                std::vector<qel::glb::idepart_info*>, qel::glb::idepart_info*>;

#define STATEBANK_ENTERPRISE_INT_OPS(field) \
    int32_t get_##field() override;         \
    void set_##field(int32_t value) override;
#define STATEBANK_ENTERPRISE_TEXT_OPS(field) \
    qel::kx::istr* get_##field() override;   \
    void set_##field(const wchar_t* value) override;

// One enterprise of the directory. The walks over the department tree visit each department
// once, so a parent-id cycle or a child-list loop cannot make them run forever. The tree's
// operations take the record's lock, the counts too (the SDK's threads add departments and
// members while the UI thread counts them); the loaded and ready flags are atomic.
class enterprise_info_impl : public qel::glb::ienterprise_info {
public:
    // The data record comes from the object factory; record() is null when it refused.
    enterprise_info_impl();
    ~enterprise_info_impl() override;

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ienterprise_info"; }
    int32_t iid() override { return 2004; }
    qel::glb::iglobal_enterprise_info* record() const { return record_; }

    bool clone(qel::glb::ienterprise_info** out) override;
    bool reserved_a() override { return false; }
    QEL_ENTERPRISE_FIELDS(STATEBANK_ENTERPRISE_INT_OPS, STATEBANK_ENTERPRISE_TEXT_OPS)
    void set_loaded_flag(uint8_t value) override { loaded_ = value; }
    uint8_t get_loaded_flag() override { return loaded_; }
    uint8_t get_ready_flag() override { return ready_; }
    void set_ready_flag(uint8_t value) override { ready_ = value; }
    void clear() override;
    qel::glb::idepart_info* add_dep(const wchar_t* dep_id, qel::glb::idepart_info* parent,
                                    qel::glb::iglobal_depart_info* record) override;
    qel::glb::iemployee_info* add_emp(uint32_t user_id, qel::glb::idepart_info* department, int32_t sort_no,
                                      int32_t identity, const wchar_t* position,
                                      qel::glb::iglobal_employee_info* record) override;
    void remove_emp(uint32_t user_id) override;
    void remove_dep(const wchar_t* dep_id) override;
    void remove_deps(qel::kx::ivec_str* ids) override;
    void RemoveEmp(const wchar_t* dep_id, uint32_t user_id) override;
    qel::glb::idepart_info* get_dep_info(const wchar_t* dep_id, bool ask_server) override;
    bool get_dep_info_2(const wchar_t* dep_id, qel::glb::idepart_info** out, bool ask_server) override;
    const wchar_t* get_dep_name(const wchar_t* dep_id) override;
    bool get_member_info(uint32_t user_id, qel::glb::iemployee_info** out, bool ask_server) override;
    qel::glb::iemployee_info* get_employee(uint32_t user_id, bool ask_server) override;
    bool get_dep_id_lst_by_user_id(uint32_t user_id, qel::kx::ivec_str** out) override;
    bool get_dep_id_lst_by_user_id2(uint32_t user_id, qel::kx::ivec_str* list) override;
    bool get_dep_info_by_user_id(uint32_t user_id, qel::glb::idepart_info_vec** out) override;
    bool get_dep_lst_by_user_id2(uint32_t user_id, qel::glb::idepart_info_vec* vec) override;
    qel::kx::ivec_dll* get_dep_lst_by_user_id2_2(uint32_t user_id) override;
    bool has_employee(uint32_t user_id) override;
    int32_t get_member_count_in_depart(const wchar_t* dep_id, bool online_only) override;
    void get_dep_all_member_user_id_list(const wchar_t* dep_id, qel::kx::ivec_uint32** out) override;
    void get_dep_all_parent_dep_id_list(const wchar_t* dep_id, qel::kx::ivec_str** out) override;
    void get_dep_all_child_dep_id_list(const wchar_t* dep_id, qel::kx::ivec_str** out) override;
    qel::glb::idepart_info* get_root_depart() override;
    qel::glb::iemployee_info_map* get_employee_map() override;
    qel::glb::idepart_info_map* get_depart_map() override;
    int32_t get_employee_count() override;
    int32_t get_depart_count() override;
    std::wstring get_member_position(uint32_t user_id, const wchar_t* dep_id) override;
    std::wstring get_member_real_name(uint32_t user_id) override;
    bool set_data_record(qel::glb::ienterprise_info* other) override;

private:
    qel::glb::idepart_info* cached_dep(const wchar_t* dep_id);
    qel::glb::iemployee_info* cached_emp(uint32_t user_id);
    // Appends copies of the departments the user's memberships name; call under the lock.
    void append_departments(uint32_t user_id, qel::glb::idepart_info_vec* vec);
    void append_department_ids(uint32_t user_id, qel::kx::ivec_str* list);
    // The departments reached from `top` through the child lists, each once, in the order
    // reached, with the index of the department each was first reached from (-1 for `top`);
    // `tree` is false when a list led to a department reached already.
    struct reached_departments {
        std::vector<qel::glb::idepart_info*> order;
        std::vector<int> from;
        bool tree = true;
    };
    reached_departments reach_below(qel::glb::idepart_info* top);
    int32_t count_members(qel::glb::idepart_info* top, bool online_only);
    // The members below `top`, kept for it and, where the lists form a tree, for each
    // department below it.
    int32_t count_and_keep_members(qel::glb::idepart_info* top);

    qel::glb::iglobal_enterprise_info* record_;
    std::atomic<uint8_t> ready_{0};
    std::atomic<uint8_t> loaded_{0};
    depart_info_map_impl departs_;
    employee_info_map_impl employees_;
    // Member counts (all members) by department, kept while directory_changes() stays at
    // `counts_changes_`: pickers and trees count every department row they show, each a walk of
    // the subtree.
    std::unordered_map<const qel::glb::idepart_info*, int32_t> member_counts_;
    uint64_t counts_changes_ = 0;
    // What the text getters hand out when the factory refused the record.
    qel::kx::str_impl no_text_;
};

#undef STATEBANK_ENTERPRISE_INT_OPS
#undef STATEBANK_ENTERPRISE_TEXT_OPS

}  // namespace statebank
