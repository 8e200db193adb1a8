#pragma once

#include <map>
#include <string>

#include "interface/contact_ex_interface.h"

namespace qel::data {

class contact_info_ex_impl final : public icontact_info_ex {
public:
    contact_info_ex_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool parse_content() override;
    void to_xml() override;
    bool is_empty() override;
    void set_content(const wchar_t* text) override;
    const wchar_t* get_field(const wchar_t* field) override;
    void set_field(const wchar_t* field, const wchar_t* value, bool append, wchar_t separator) override;

private:
    kx::str_impl content_text_;
    std::map<std::wstring, std::wstring> fields_;
};

class contact_op_ex_impl final : public db_transaction_slots<icontact_op_ex> {
public:
    contact_op_ex_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool insert(icontact_info_ex* record) override;
    bool delete_by_id(const wchar_t* ids, bool hard) override;
    bool delete_by_id_2(int32_t id, bool hard) override;
    bool update_by_id(icontact_info_ex* record) override;
    bool update_group_id_by_flag_id(int32_t id, int32_t group_id) override;
    bool search_by_flag_content(const wchar_t* text, isqlite3_table** out) override;
    bool get_info(int32_t id, icontact_info_ex** out) override;
    bool get_by_flag_id(int32_t id, icontact_info_ex* record) override;
    bool get_by_flag_id_2(int32_t id, isqlite3_table** out) override;
    bool get_by_flag(isqlite3_table** out) override;
    int32_t count_by_flag() override;
    int32_t get() override;
    bool get_by_group(int32_t group_id, isqlite3_table** out) override;
    int32_t count_by_flag_group_id(int32_t group_id) override;
    bool get_by_group_page(int32_t group_id, int32_t page_size, int32_t page, isqlite3_table** out) override;
    int32_t count_search_by_flag_content(const wchar_t* field, const wchar_t* text) override;
    bool search_by_flag_content_2(const wchar_t* text) override;
    bool search_by_flag_content_3(const wchar_t* text, isqlite3_table** out) override;
    bool search_by_flag_content_4(const wchar_t* text, isqlite3_table** out) override;
    bool search_by_flag_content_5(const wchar_t* field, const wchar_t* text, isqlite3_table** out) override;
};

class contact_group_ex_impl final : public icontact_group_ex {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool insert(int32_t id, const wchar_t* group_name) override;
    bool delete_by_id_group_id(int32_t id, bool with_contacts) override;
    bool update_name_by_id(int32_t id, const wchar_t* group_name) override;
    bool get_by_id(int32_t id, isqlite3_table** out) override;
    bool get(isqlite3_table** out) override;
    bool count_by_name(const wchar_t* group_name) override;
    int32_t get_by_name(const wchar_t* group_name) override;
};

}  // namespace qel::data
