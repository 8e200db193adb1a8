#include "recstore/enterprise_records.h"

namespace qel::data {
namespace {

template <std::size_t N>
void point_at(kx::istr** const (&members)[N], kx::str_impl (&texts)[N]) {
    for (std::size_t i = 0; i < N; ++i) *members[i] = &texts[i];
}

template <class Record, class Impl>
bool clone_into(Record* self, Record** out) {
    if (!out) return false;
    auto* copy = new Impl;
    copy->copy_from(self);
    *out = copy;
    return true;
}

}  // namespace

const table_desc<idata_enterprise_info, data_enterprise_info_impl>& ent_info_table() {
    using R = idata_enterprise_info;
    static const table_desc<R, data_enterprise_info_impl> desc{"ent_info",
                                                               {{"ent_id", &R::ent_id},
                                                                {"full_name", &R::full_name},
                                                                {"short_name", &R::short_name},
                                                                {"synopsis", &R::synopsis},
                                                                {"address", &R::address},
                                                                {"postcode", &R::postcode},
                                                                {"email", &R::email},
                                                                {"contact", &R::contact},
                                                                {"telno", &R::telno},
                                                                {"faxno", &R::faxno},
                                                                {"website", &R::website},
                                                                {"billnbr", &R::billnbr},
                                                                {"sid", &R::sid},
                                                                {"industry_id", &R::industry_id},
                                                                {"certificate", &R::certificate},
                                                                {"version", &R::version},
                                                                {"userCreateNumber", &R::userCreateNumber},
                                                                {"openIvitation", &R::openIvitation},
                                                                {"openInformation", &R::openInformation},
                                                                {"state", &R::state},
                                                                {"extend", &R::extend},
                                                                {"joinTime", &R::joinTime}}};
    return desc;
}

const table_desc<idata_depart_info, data_depart_info_impl>& depart_info_table() {
    using R = idata_depart_info;
    static const table_desc<R, data_depart_info_impl> desc{"depart_info",
                                                           {{"ent_id", &R::ent_id},
                                                            {"depart_id", &R::depart_id},
                                                            {"parent_id", &R::parent_id},
                                                            {"name", &R::name},
                                                            {"synopsis", &R::synopsis},
                                                            {"orders", &R::orders}}};
    return desc;
}

const table_desc<idata_enterprise_member, data_enterprise_member_impl>& ent_member_table() {
    using R = idata_enterprise_member;
    static const table_desc<R, data_enterprise_member_impl> desc{"ent_member",
                                                                 {{"user_id", &R::user_id},
                                                                  {"ent_id", &R::ent_id},
                                                                  {"tel_fix", &R::tel_fix},
                                                                  {"faxno", &R::faxno},
                                                                  {"email", &R::email},
                                                                  {"mobile", &R::mobile},
                                                                  {"staffid", &R::staffid},
                                                                  {"identity", &R::identity},
                                                                  {"real_name", &R::real_name},
                                                                  {"tel_office", &R::tel_office},
                                                                  {"extend", &R::extend}}};
    return desc;
}

const table_desc<idata_depart_member, data_depart_member_impl>& depart_member_table() {
    using R = idata_depart_member;
    static const table_desc<R, data_depart_member_impl> desc{"depart_member",
                                                             {{"ent_id", &R::ent_id},
                                                              {"depart_id", &R::depart_id},
                                                              {"user_id", &R::user_id},
                                                              {"identity", &R::identity},
                                                              {"position", &R::position},
                                                              {"orders", &R::orders}}};
    return desc;
}

data_enterprise_info_impl::data_enterprise_info_impl() {
    kx::istr** const members[] = {&full_name, &short_name, &synopsis, &address, &postcode, &email, &contact,
                                  &telno,     &faxno,      &website,  &billnbr, &sid,      &extend};
    point_at(members, texts_);
}

const wchar_t* data_enterprise_info_impl::name() {
    return kx::recstore_names::ienterprise_info;
}

bool data_enterprise_info_impl::clone(idata_enterprise_info** out) {
    return clone_into<idata_enterprise_info, data_enterprise_info_impl>(this, out);
}

bool data_enterprise_info_impl::copy_from(idata_enterprise_info* source) {
    if (!source) return false;
    copy_columns(ent_info_table(), *source, *static_cast<idata_enterprise_info*>(this));
    return true;
}

data_depart_info_impl::data_depart_info_impl() {
    // The record's `name` member is hidden here by the name() operation.
    idata_depart_info& self = *this;
    kx::istr** const members[] = {&depart_id, &parent_id, &self.name, &synopsis};
    point_at(members, texts_);
}

const wchar_t* data_depart_info_impl::name() {
    return kx::recstore_names::idepart_info;
}

bool data_depart_info_impl::clone(idata_depart_info** out) {
    return clone_into<idata_depart_info, data_depart_info_impl>(this, out);
}

bool data_depart_info_impl::copy_from(idata_depart_info* source) {
    if (!source) return false;
    copy_columns(depart_info_table(), *source, *static_cast<idata_depart_info*>(this));
    return true;
}

data_enterprise_member_impl::data_enterprise_member_impl() {
    kx::istr** const members[] = {&user_id, &real_name, &mobile,  &tel_fix, &tel_office,
                                  &faxno,   &email,     &staffid, &extend};
    point_at(members, texts_);
}

const wchar_t* data_enterprise_member_impl::name() {
    return kx::recstore_names::ienterprise_member;
}

bool data_enterprise_member_impl::clone(idata_enterprise_member** out) {
    return clone_into<idata_enterprise_member, data_enterprise_member_impl>(this, out);
}

bool data_enterprise_member_impl::copy_from(idata_enterprise_member* source) {
    if (!source) return false;
    copy_columns(ent_member_table(), *source, *static_cast<idata_enterprise_member*>(this));
    user_data = source->user_data;
    return true;
}

data_depart_member_impl::data_depart_member_impl() {
    kx::istr** const members[] = {&position, &depart_id, &user_id};
    point_at(members, texts_);
}

const wchar_t* data_depart_member_impl::name() {
    return kx::recstore_names::idepart_member;
}

bool data_depart_member_impl::clone(idata_depart_member** out) {
    return clone_into<idata_depart_member, data_depart_member_impl>(this, out);
}

bool data_depart_member_impl::copy_from(idata_depart_member* source) {
    if (!source) return false;
    copy_columns(depart_member_table(), *source, *static_cast<idata_depart_member*>(this));
    return true;
}

}  // namespace qel::data
