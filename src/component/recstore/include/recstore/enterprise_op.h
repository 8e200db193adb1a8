#pragma once

#include "interface/data_interface.h"

namespace qel::data {

// The enterprise directory on the enterprise database; queued writes go through the enterprise
// write thread. The four tables are described once (enterprise_records.h) and every operation
// walks those descriptions.
class enterprise_op_impl final : public db_transaction_slots<ienterprise_op> {
public:
    enterprise_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool get_depart_info(std::unordered_map<int32_t, depart_infos_by_parent>& into) override;
    bool get_depart_info_order_ent_id(isqlite3_stmt** statement, isqlite3_query** query) override;
    bool get_depart_member(std::unordered_map<int32_t, depart_members_by_depart>& into) override;
    bool get_depart_member_order_ent_id(isqlite3_stmt** statement, isqlite3_query** query) override;
    bool get_ent_member(std::unordered_map<int32_t, ent_members_by_user>& into) override;
    bool get_ent_member_order_ent_id(isqlite3_stmt** statement, isqlite3_query** query) override;
    bool replace_ent_info(idata_enterprise_info* record) override;
    bool insert_ents(kx::ivec_dll* records, bool transaction) override;
    bool update_ent_info_by_ent_id(idata_enterprise_info* record) override;
    bool get_ent_info_by_ent_id(int32_t ent_id, idata_enterprise_info** out) override;
    bool get_ent_info(kx::ivec_dll** out) override;
    bool get_ent_info_2(isqlite3_table** out) override;
    bool delete_ent_info_by_ent_id(int32_t ent_id) override;
    bool delete_ent_info() override;
    bool get_ent_versions(kx::iint2int_map** out) override;
    bool get_ent_version(int32_t ent_id, int32_t* version) override;
    bool insert_depart_id(idata_depart_info* record) override;
    bool insert_departs(kx::ivec_dll* records) override;
    bool update_depart_info_by_depart_id_ent_id(idata_depart_info* record) override;
    bool get_depart_info_by_depart_id_ent_id(int32_t ent_id, int32_t depart_id,
                                             idata_depart_info** out) override;
    bool get_depart_info_by_ent_id(int32_t ent_id, kx::istr2dll_multimap** out) override;
    bool get_depart_info_by_ent_id_order_parent_id(int32_t ent_id, isqlite3_table** out) override;
    bool get_depart_info_order_ent_id_2(isqlite3_table** out) override;
    bool get_depart_info_by_ent_id_2(int32_t ent_id, depart_infos_by_parent& into) override;
    bool get_depart_info_by_ent_id_order_parent_id_2(int32_t ent_id, idepart_info_list** out) override;
    bool get_depart_info_by_parent_id_ent_id(int32_t ent_id, int32_t parent_id, kx::ivec_dll** out) override;
    bool get_depart_info_by_parent_id_ent_id_order_orders(int32_t ent_id, int32_t parent_id,
                                                          isqlite3_table** out) override;
    bool delete_depart_info_by_ent_id_depart_id(int32_t ent_id, const wchar_t* depart_id) override;
    bool delete_depart_info_by_ent_id(int32_t ent_id) override;
    bool delete_depart_info() override;
    bool replace_ent_member(idata_enterprise_member* record) override;
    bool insert_ent_members(kx::ivec_dll* records) override;
    bool update_ent_member_by_ent_id_user_id(idata_enterprise_member* record) override;
    bool get_ent_member_by_user_id_ent_id(int32_t ent_id, const wchar_t* user_id,
                                          idata_enterprise_member** out) override;
    bool get_ent_member_by_ent_id(int32_t ent_id, kx::ivec_dll** out) override;
    bool get_ent_member_2(kx::istr2dll_map** out) override;
    bool get_ent_member_by_ent_id_2(int32_t ent_id, isqlite3_table** out) override;
    bool get_ent_member_3(isqlite3_table** out) override;
    bool ReadEnterMembers(int32_t ent_id, ent_members_by_user& into) override;
    bool ReadEnterMembers(int32_t ent_id, ienterprise_member_list** out) override;
    bool delete_ent_member_by_ent_id_user_id(int32_t ent_id, const wchar_t* user_id) override;
    bool delete_ent_member_by_ent_id(int32_t ent_id) override;
    bool delete_ent_member() override;
    bool insert_depart_member_id(idata_depart_member* record) override;
    bool insert_depart_members(kx::ivec_dll* records) override;
    bool update_depart_member_by_user_id_depart_id(idata_depart_member* record) override;
    bool get_depart_member_by_depart_id(const wchar_t* depart_id, kx::ivec_dll** out) override;
    bool get_depart_member_order_depart_id(kx::istr2dll_multimap** out) override;
    bool get_depart_member_by_ent_id(int32_t ent_id, isqlite3_table** out) override;
    bool get_depart_member_order_depart_id_2(isqlite3_table** out) override;
    bool read_depart_member(int32_t ent_id, depart_members_by_depart& into) override;
    bool read_depart_member(int32_t ent_id, idepart_member_list** out) override;
    bool delete_depart_member_by_ent_id_user_id(int32_t ent_id, const wchar_t* depart_id,
                                                const wchar_t* user_id) override;
    bool delete_depart_member_by_depart_id(const wchar_t* depart_id) override;
    bool delete_depart_member() override;
    bool delete_depart_member_by_ent_id_user_id_2(int32_t ent_id, const wchar_t* user_id) override;
    bool delete_depart_member_by_ent_id_depart_id(int32_t ent_id, const wchar_t* depart_id) override;
    bool delete_depart_member_by_ent_id(int32_t ent_id) override;
    bool delete_enterprise(int32_t ent_id, bool with_members) override;
    bool delete_members_and_departs() override;
};

}  // namespace qel::data
