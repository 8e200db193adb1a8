#pragma once

#include "interface/clan_interface.h"

namespace qel::data {

class clan_info_impl final : public iclan_info {
public:
    clan_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(iclan_info** out) override;
    bool copy_from(iclan_info* source) override;

private:
    kx::str_impl texts_[8];
};

class clan_member_impl final : public iclan_member {
public:
    clan_member_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(iclan_member** out) override;
    bool copy_from(iclan_member* source) override;

private:
    kx::str_impl texts_[3];
};

class clan_op_impl final : public db_transaction_slots<iclan_op> {
public:
    clan_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool ReadAllTribe(isqlite3_stmt** statement, isqlite3_query** query) override;
    bool read_all_tribes(std::vector<iclan_info*>& out) override;
    bool ReadAllTribe_2(isqlite3_stmt** statement, isqlite3_query** query) override;
    bool read_all_members(std::map<std::wstring, std::vector<iclan_member*>>& out) override;
    bool insert(iclan_info_vec* records, bool transaction) override;
    bool insert_clan_id(iclan_info* record) override;
    bool delete_by_clan_id(const wchar_t* clan_id) override;
    bool delete_all() override;
    bool update_by_clan_id(iclan_info* record) override;
    bool get_clan_info(const wchar_t* clan_id, iclan_info** out) override;
    bool fill_clan_info(const wchar_t* clan_id, iclan_info* record) override;
    bool get_by_clan_id(const wchar_t* clan_id, isqlite3_table** out) override;
    bool get(isqlite3_table** out) override;
    bool delete_by_clan_id_2(kx::ivec_str* clan_ids, bool transaction) override;
    int32_t count_clan_member_by_clan_id(const wchar_t* clan_id) override;
    bool delete_clan_member_by_clan_id(const wchar_t* clan_id) override;
    bool get_members_with_nickname(const wchar_t* clan_id, isqlite3_table** out) override;
    bool insert_member(iclan_member_vec* members, bool transaction) override;
    bool delete_clan_member_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id) override;
    bool delete_clan_member() override;
    bool delete_clan_member_by_clan_id_2(kx::ivec_str* clan_ids, bool transaction) override;
    bool update_clan_member_pow_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id,
                                                   int32_t pow) override;
    bool update_clan_member_alias_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id,
                                                     const wchar_t* alias) override;
    bool InsertMember(iclan_member* member) override;
};

}  // namespace qel::data
