#pragma once

#include <unordered_map>
#include <vector>

#include "interface/container_impl.h"
#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// Whether group a sorts before group b by name: names beginning with a character of code point
// 128 and above, then other ASCII characters, then digits, then punctuation; within a class by
// full pinyin (code-point order); empty names last. A strict weak order for every name.
bool tribe_name_less(qel::glb::itribe_info* a, qel::glb::itribe_info* b);

// The cached groups. Every operation holds the manager's (recursive) lock, the getters too: the
// SDK's threads store groups and set the list state while the UI thread reads them; a record's
// lock and the user managers' locks are taken inside it.
class tribe_mgr_impl : public manager<qel::glb::itribe_mgr> {
public:
    tribe_mgr_impl() : manager(L"itribe_mgr") {}
    ~tribe_mgr_impl() override;

    void clear() override;
    int32_t get_tribe_count() override;
    uint32_t find_tribe_id_by_dept(uint32_t ent_id, const wchar_t* dept_id) override;
    bool has_tribe(uint32_t tribe_id) override;
    bool is_tribe_loaded(uint32_t tribe_id) override;
    qel::glb::itribe_info* find_tribe(uint32_t tribe_id) override;
    bool get_tribe_copy(uint32_t tribe_id, qel::glb::itribe_info** out) override;
    bool get_tribe_name(uint32_t tribe_id, qel::kx::istr** out) override;
    bool update_tribe(qel::glb::itribe_info* record, bool replace) override;
    bool add_tribe(qel::glb::itribe_info* record, bool replace) override;
    void remove_tribe(uint32_t tribe_id) override;
    void clear_tribe_members(uint32_t tribe_id) override;
    bool has_tribe_member(uint32_t tribe_id, uint32_t user_id) override;
    bool get_tribe_member_info(uint32_t tribe_id, uint32_t user_id,
                               qel::glb::itribe_member_info** out) override;
    bool get_tribes_of_member(uint32_t user_id, qel::kx::ivec_uint32** out) override;
    bool get_tribe_ids(qel::kx::ivec_uint32** out) override;
    bool get_tribe_ptrs(qel::glb::itribe_vec** out) override;
    bool get_tribe_list(qel::kx::ilist_uint32** out) override;
    bool get_member_role(uint32_t tribe_id, uint32_t user_id, int32_t* out) override;
    bool set_member_role(uint32_t tribe_id, uint32_t user_id, int32_t role) override;
    bool set_member_alias(uint32_t tribe_id, uint32_t user_id, const wchar_t* alias) override;
    bool set_member_nickname(uint32_t tribe_id, uint32_t user_id, const wchar_t* nick_name) override;
    void inc_tribe_counter(uint32_t tribe_id) override;
    bool get_tribe_member_ids(uint32_t tribe_id, qel::kx::ivec_uint32** out) override;
    void set_list_state(int32_t value) override;
    int32_t get_list_state() override;
    void set_state(int32_t value) override;
    int32_t get_state() override;
    void clear_all_members() override;
    void destroy() override { clear(); }
    bool find_tribe_id_of_kind2(uint32_t ent_id, uint32_t* out) override;
    bool find_tribe_id_of_kind3_by_dept(uint32_t ent_id, const wchar_t* dept_id, uint32_t* out) override;
    int32_t get_tribe_type(uint32_t tribe_id) override;
    std::wstring get_member_display_name(uint32_t tribe_id, uint32_t user_id, bool fetch) override;
    bool get_member_name(uint32_t tribe_id, uint32_t user_id, qel::kx::istr** out) override;
    bool get_org_tribes(qel::kx::ivec_dll** out) override;
    bool get_created_tribes(qel::kx::ivec_dll** out) override;
    bool get_joined_tribes(qel::kx::ivec_dll** out) override;
    bool remove_tribe_member(uint32_t tribe_id, uint32_t user_id) override;
    bool is_in_tribe_list_a(uint32_t tribe_id, uint32_t value) override;
    bool is_in_tribe_list_b(uint32_t tribe_id, uint32_t value) override;
    int32_t get_tribe_list_a_size(uint32_t tribe_id) override;
    int32_t get_tribe_list_b_size(uint32_t tribe_id) override;
    qel::glb::itribe_map* get_map() override { return &tribes_; }
    bool is_ordinary_tribe(uint32_t tribe_id) override;
    bool get_tribe_shared(uint32_t tribe_id, qel::glb::itribe_info** out) override;

private:
    using tribe_map = qel::kx::std_map_impl<qel::glb::qel_param_name_itribe_map_t, uint32_t,
                                            qel::glb::itribe_info*, uint32_t, qel::glb::itribe_info*>;
    template <class Test>
    std::vector<qel::glb::itribe_info*> cached_where(Test test);
    bool store(qel::glb::itribe_info* record, bool replace);
    template <class Test>
    bool sorted_copies(qel::kx::ivec_dll** out, Test test);
    template <class Change>
    bool change_member(uint32_t tribe_id, uint32_t user_id, Change change);

    int32_t state_ = -1;
    tribe_map tribes_;
    // Group ids in the order they arrived, each once: a group enters on its first storing and
    // leaves with remove_tribe, clear and destroy, so a reloaded list names each group once.
    std::vector<uint32_t> arrival_ids_;
    int32_t owner_value_ = 0;
    // The read-only copy handed out per group (one reference each), made again when the cached
    // group no longer holds its values (writers change cached records in place, so the copy is
    // checked against the record, not told of changes); dropped with the group.
    std::unordered_map<uint32_t, qel::glb::itribe_info*> shared_;
};

}  // namespace statebank
