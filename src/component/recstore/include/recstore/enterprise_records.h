#pragma once

#include <variant>
#include <vector>

#include "interface/data_interface.h"

namespace qel::data {

class data_enterprise_info_impl final : public idata_enterprise_info {
public:
    data_enterprise_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(idata_enterprise_info** out) override;
    bool copy_from(idata_enterprise_info* source) override;

private:
    kx::str_impl texts_[13];
};

class data_depart_info_impl final : public idata_depart_info {
public:
    data_depart_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(idata_depart_info** out) override;
    bool copy_from(idata_depart_info* source) override;

private:
    kx::str_impl texts_[4];
};

class data_enterprise_member_impl final : public idata_enterprise_member {
public:
    data_enterprise_member_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(idata_enterprise_member** out) override;
    bool copy_from(idata_enterprise_member* source) override;

private:
    kx::str_impl texts_[9];
};

class data_depart_member_impl final : public idata_depart_member {
public:
    data_depart_member_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(idata_depart_member** out) override;
    bool copy_from(idata_depart_member* source) override;

private:
    kx::str_impl texts_[3];
};

// One column of a directory table and the record member that holds it.
template <class Record>
struct column_desc {
    const char* name;
    std::variant<int32_t Record::*, uint16_t Record::*, kx::istr * Record::*> member;
};

// A directory table: its name, its columns in table order (the order of its positional reads and
// batch parameters) and its record class. Every read, write and copy of the store walks these.
template <class Record, class Impl>
struct table_desc {
    using record = Record;
    using impl = Impl;
    const char* table;
    std::vector<column_desc<Record>> columns;
};

const table_desc<idata_enterprise_info, data_enterprise_info_impl>& ent_info_table();
const table_desc<idata_depart_info, data_depart_info_impl>& depart_info_table();
const table_desc<idata_enterprise_member, data_enterprise_member_impl>& ent_member_table();
const table_desc<idata_depart_member, data_depart_member_impl>& depart_member_table();

// Copies every column member of `from` into `to` (texts by value).
template <class Record, class Impl>
void copy_columns(const table_desc<Record, Impl>& desc, Record& from, Record& to) {
    for (const auto& column : desc.columns) {
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<decltype(member), kx::istr * Record::*>) {
                    (to.*member)->assign((from.*member)->c_str());
                } else {
                    to.*member = from.*member;
                }
            },
            column.member);
    }
}

}  // namespace qel::data
