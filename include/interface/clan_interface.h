#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "interface/data_interface.h"

// The tribe tables clan and clan_member of the user database.
namespace qel::data {

// One group; the clan_extra fields belong to no column.
class iclan_info : public qel::kx::interface_base {
public:
    virtual bool clone(iclan_info** out) = 0;
    // Copies every field; false for a null source.
    virtual bool copy_from(iclan_info* source) = 0;

    qel::kx::istr* clan_id = nullptr;
    qel::kx::istr* clan_name = nullptr;
    qel::kx::istr* creater_id = nullptr;
    qel::kx::istr* avatar = nullptr;
    qel::kx::istr* synopsis = nullptr;
    qel::kx::istr* bulletin = nullptr;
    int32_t identity_verification = -1;
    int32_t open_ivitation = -1;
    int32_t show_record = -1;
    int32_t attribute = -1;
    int32_t group_type = -1;
    int32_t group_size = 0;
    int32_t group_state = 0;
    int32_t ent_id = 0;
    qel::kx::istr* deptid = nullptr;
    int32_t member_ivitation_flag = -1;
    int32_t all_forbit_talk = 0;
    int32_t reminder = 1;
    int32_t reminder_strategy = 1;
    int32_t clan_extra_1 = 1;
    int32_t clan_extra_2 = 0;
    qel::kx::istr* clan_extra_text = nullptr;
    int32_t numbers = 0;
    int32_t version = 0;
    int32_t notify_mode = 0;
    int32_t save_to_server = 0;
    int64_t create_datetime = 0;
    int32_t clan_extra_3 = 0;
    int32_t clan_extra_4 = 0;
};

// One member of a group.
class iclan_member : public qel::kx::interface_base {
public:
    virtual bool clone(iclan_member** out) = 0;
    virtual bool copy_from(iclan_member* source) = 0;

    qel::kx::istr* clan_id = nullptr;
    qel::kx::istr* user_id = nullptr;
    qel::kx::istr* alias = nullptr;
    int32_t pow = 0;
    int32_t forbid_talk = 0;
    int32_t forbid_type = -1;
};

struct qel_param_name_iclan_info_vec_t {
    static constexpr const wchar_t* text = qel::kx::recstore_names::iclan_info_vec;
};
struct qel_param_name_iclan_member_vec_t {
    static constexpr const wchar_t* text = qel::kx::recstore_names::iclan_member_vec;
};
// Lists of records the caller owns; the lists hold no references.
using iclan_info_vec =
    qel::kx::istd_container<qel_param_name_iclan_info_vec_t, std::vector<iclan_info*>, iclan_info*>;
using iclan_member_vec =
    qel::kx::istd_container<qel_param_name_iclan_member_vec_t, std::vector<iclan_member*>, iclan_member*>;

// Bound operations prepare their statement and bind the values; direct ones run at once;
// queued ones are posted to the user write thread (true once queued). With `transaction` set the
// batch operations run inside one transaction of the user database.
class iclan_op : public irecstore_base {
public:
    // "select * from clan": the statement and its cursor, both for the caller to release.
    virtual bool ReadAllTribe(isqlite3_stmt** statement, isqlite3_query** query) = 0;
    // Appends one new record per row; the records belong to the caller.
    virtual bool read_all_tribes(std::vector<iclan_info*>& out) = 0;
    virtual bool ReadAllTribe_2(isqlite3_stmt** statement, isqlite3_query** query) = 0;
    // The members of every group, in row order, by group id.
    virtual bool read_all_members(std::map<std::wstring, std::vector<iclan_member*>>& out) = 0;
    // Bound; true also after failed rows, which are logged.
    virtual bool insert(iclan_info_vec* records, bool transaction) = 0;
    // Queued: adds the group when it is new, then updates every field.
    virtual bool insert_clan_id(iclan_info* record) = 0;
    virtual bool delete_by_clan_id(const wchar_t* clan_id) = 0;
    virtual bool delete_all() = 0;
    virtual bool update_by_clan_id(iclan_info* record) = 0;
    // A new record for the caller, filled when the group is stored.
    virtual bool get_clan_info(const wchar_t* clan_id, iclan_info** out) = 0;
    virtual bool fill_clan_info(const wchar_t* clan_id, iclan_info* record) = 0;
    virtual bool get_by_clan_id(const wchar_t* clan_id, isqlite3_table** out) = 0;
    // Newest group first.
    virtual bool get(isqlite3_table** out) = 0;
    virtual bool delete_by_clan_id_2(qel::kx::ivec_str* clan_ids, bool transaction) = 0;
    // Negative on failure.
    virtual int32_t count_clan_member_by_clan_id(const wchar_t* clan_id) = 0;
    virtual bool delete_clan_member_by_clan_id(const wchar_t* clan_id) = 0;
    // user_id, pow, alias, forbid_talk, forbid_type and clan_nickname (the user's nickname).
    virtual bool get_members_with_nickname(const wchar_t* clan_id, isqlite3_table** out) = 0;
    virtual bool insert_member(iclan_member_vec* members, bool transaction) = 0;
    virtual bool delete_clan_member_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id) = 0;
    virtual bool delete_clan_member() = 0;
    virtual bool delete_clan_member_by_clan_id_2(qel::kx::ivec_str* clan_ids, bool transaction) = 0;
    virtual bool update_clan_member_pow_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id,
                                                           int32_t pow) = 0;
    virtual bool update_clan_member_alias_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id,
                                                             const wchar_t* alias) = 0;
    // False when no row was written.
    virtual bool InsertMember(iclan_member* member) = 0;
};

}  // namespace qel::data
