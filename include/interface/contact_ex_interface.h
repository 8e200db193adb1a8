#pragma once

#include <cstdint>

#include "interface/data_interface.h"

// The personal address book of the user database: contacts (table contact_ex) whose named
// fields are kept as one XML document, and their groups (table contact_group_ex). A soft delete
// sets flag 1; every read looks at rows with flag 0 only.
namespace qel::data {

// One contact. Besides the members it holds its fields (unique names, ordered by name), which
// to_xml writes into `content` and parse_content reads back.
class icontact_info_ex : public qel::kx::interface_base {
public:
    // False, fields unchanged, when `content` is not well-formed XML with a root element.
    virtual bool parse_content() = 0;
    virtual void to_xml() = 0;
    virtual bool is_empty() = 0;
    virtual void set_content(const wchar_t* content) = 0;
    // Empty when there is no such field; valid until that field changes.
    virtual const wchar_t* get_field(const wchar_t* name) = 0;
    // An empty value removes the field, or with `append` changes nothing; with `append` a
    // non-empty value is added after `separator`.
    virtual void set_field(const wchar_t* name, const wchar_t* value, bool append, wchar_t separator) = 0;

    int32_t id = 0;
    int32_t flag = 0;
    int32_t version = 0;
    int32_t group_id = 0;
    qel::kx::istr* content = nullptr;
};

// Writes are queued (true once queued); reads run at once with bound values. Searches find the
// text inside one field's element, '%' and '_' in it acting as wildcards.
class icontact_op_ex : public irecstore_base {
public:
    virtual bool insert(icontact_info_ex* record) = 0;
    // `ids`: decimal keys separated by commas; any other text queues nothing and gives false.
    virtual bool delete_by_id(const wchar_t* ids, bool hard) = 0;
    virtual bool delete_by_id_2(int32_t id, bool hard) = 0;
    virtual bool update_by_id(icontact_info_ex* record) = 0;
    virtual bool update_group_id_by_flag_id(int32_t id, int32_t group_id) = 0;
    virtual bool search_by_flag_content(const wchar_t* text, isqlite3_table** out) = 0;
    virtual bool get_info(int32_t id, icontact_info_ex** out) = 0;
    virtual bool get_by_flag_id(int32_t id, icontact_info_ex* record) = 0;
    virtual bool get_by_flag_id_2(int32_t id, isqlite3_table** out) = 0;
    virtual bool get_by_flag(isqlite3_table** out) = 0;
    virtual int32_t count_by_flag() = 0;
    // The next free key: the largest plus 1, or 100.
    virtual int32_t get() = 0;
    virtual bool get_by_group(int32_t group_id, isqlite3_table** out) = 0;
    virtual int32_t count_by_flag_group_id(int32_t group_id) = 0;
    virtual bool get_by_group_page(int32_t group_id, int32_t page_size, int32_t page,
                                   isqlite3_table** out) = 0;
    virtual int32_t count_search_by_flag_content(const wchar_t* field, const wchar_t* text) = 0;
    virtual bool search_by_flag_content_2(const wchar_t* text) = 0;
    virtual bool search_by_flag_content_3(const wchar_t* text, isqlite3_table** out) = 0;
    virtual bool search_by_flag_content_4(const wchar_t* text, isqlite3_table** out) = 0;
    virtual bool search_by_flag_content_5(const wchar_t* field, const wchar_t* text,
                                          isqlite3_table** out) = 0;
};

class icontact_group_ex : public qel::kx::interface_base {
public:
    virtual bool insert(int32_t id, const wchar_t* name) = 0;
    // With `with_contacts` the group's contacts go too, soft-deleted ones included.
    virtual bool delete_by_id_group_id(int32_t id, bool with_contacts) = 0;
    virtual bool update_name_by_id(int32_t id, const wchar_t* name) = 0;
    virtual bool get_by_id(int32_t id, isqlite3_table** out) = 0;
    virtual bool get(isqlite3_table** out) = 0;
    virtual bool count_by_name(const wchar_t* name) = 0;
    // The key of the first group of that name.
    virtual int32_t get_by_name(const wchar_t* name) = 0;
};

}  // namespace qel::data
