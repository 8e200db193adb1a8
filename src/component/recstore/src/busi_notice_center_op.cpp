#include "recstore/busi_notice_center_op.h"

#include "recstore/databases.h"
#include "recstore/sql_helpers.h"
#include "recstore/user_db_statements.h"

namespace qel::data {
namespace {

using recstore::user_db;
constexpr auto& post_statement = recstore::post_user_statement;
constexpr auto& scalar = recstore::user_scalar;
constexpr auto& table = recstore::user_table;

// " limit n" for a limit of 1 or more, else nothing (every row).
std::wstring limit_clause(int32_t limit) {
    return limit >= 1 ? L" limit " + std::to_wstring(limit) : std::wstring();
}

std::wstring quoted(kx::istr* text) {
    return sql_quoted(text->c_str());
}

void point_at(kx::istr** members[], kx::str_impl* texts, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) *members[i] = &texts[i];
}

}  // namespace

busi_notice_msgtype_icon_info_impl::busi_notice_msgtype_icon_info_impl() {
    kx::istr** members[] = {&msg_type, &msg_type_icon_url, &msg_type_icon_file_name};
    point_at(members, texts_, std::size(texts_));
}

const wchar_t* busi_notice_msgtype_icon_info_impl::name() {
    return kx::recstore_names::ibusi_notice_msgtype_info;
}

bool busi_notice_msgtype_icon_info_impl::clone(ibusi_notice_msgtype_info** out) {
    if (!out) return false;
    auto* copy = new busi_notice_msgtype_icon_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool busi_notice_msgtype_icon_info_impl::copy_from(ibusi_notice_msgtype_info* source) {
    if (!source) return false;
    msg_type->assign(source->msg_type->c_str());
    msg_type_icon_url->assign(source->msg_type_icon_url->c_str());
    msg_type_icon_file_name->assign(source->msg_type_icon_file_name->c_str());
    return true;
}

busi_notice_info_impl::busi_notice_info_impl() {
    kx::istr** members[] = {&notify_id,        &msg_type,  &busi_id, &user_id,        &user_name,
                            &msg_type_img_url, &title,     &content, &image_face_url, &image_face_file_name,
                            &detail_url,       &enter_name};
    point_at(members, texts_, std::size(texts_));
}

const wchar_t* busi_notice_info_impl::name() {
    return kx::recstore_names::ibusi_notice_info;
}

bool busi_notice_info_impl::clone(ibusi_notice_info** out) {
    if (!out) return false;
    auto* copy = new busi_notice_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool busi_notice_info_impl::copy_from(ibusi_notice_info* source) {
    if (!source) return false;
    notify_id->assign(source->notify_id->c_str());
    msg_type->assign(source->msg_type->c_str());
    busi_id->assign(source->busi_id->c_str());
    user_id->assign(source->user_id->c_str());
    user_name->assign(source->user_name->c_str());
    msg_type_img_url->assign(source->msg_type_img_url->c_str());
    title->assign(source->title->c_str());
    content->assign(source->content->c_str());
    image_face_url->assign(source->image_face_url->c_str());
    image_face_file_name->assign(source->image_face_file_name->c_str());
    detail_url->assign(source->detail_url->c_str());
    enter_name->assign(source->enter_name->c_str());
    send_time = source->send_time;
    ui_type = source->ui_type;
    att_num = source->att_num;
    reply = source->reply;
    enter_id = source->enter_id;
    has_sub = source->has_sub;
    is_read = source->is_read;
    pub_flag = source->pub_flag;
    return true;
}

busi_notice_child_info_impl::busi_notice_child_info_impl() {
    kx::istr** members[] = {&notify_id, &subject, &image_url, &image_file_name, &detail_url};
    point_at(members, texts_, std::size(texts_));
}

const wchar_t* busi_notice_child_info_impl::name() {
    return kx::recstore_names::ibusi_notice_child_info;
}

bool busi_notice_child_info_impl::clone(ibusi_notice_child_info** out) {
    if (!out) return false;
    auto* copy = new busi_notice_child_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool busi_notice_child_info_impl::copy_from(ibusi_notice_child_info* source) {
    if (!source) return false;
    notify_id->assign(source->notify_id->c_str());
    subject->assign(source->subject->c_str());
    image_url->assign(source->image_url->c_str());
    image_file_name->assign(source->image_file_name->c_str());
    detail_url->assign(source->detail_url->c_str());
    child_index = source->child_index;
    send_time = source->send_time;
    return true;
}

busi_notice_center_op_impl::busi_notice_center_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* busi_notice_center_op_impl::name() {
    return kx::recstore_names::ibusi_notice_center;
}

bool busi_notice_center_op_impl::replace_busi_notice_msgtype_icon(ibusi_notice_msgtype_info* record) {
    if (!record) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"replace into busi_notice_msgtype_icon (msg_type, msg_type_icon_url, msg_type_icon_file_name) "
        L"values ('%ls', '%ls', '%ls');",
        quoted(record->msg_type).c_str(), quoted(record->msg_type_icon_url).c_str(),
        quoted(record->msg_type_icon_file_name).c_str()));
}

bool busi_notice_center_op_impl::replace_busi_notice_center_child(ibusi_notice_child_info* record) {
    if (!record) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"replace into busi_notice_center_child (notify_id, child_index, send_time, subject, image_url, "
        L"image_file_name, detail_url) values ('%ls', %d, %lld, '%ls', '%ls', '%ls', '%ls');",
        quoted(record->notify_id).c_str(), record->child_index, static_cast<long long>(record->send_time),
        quoted(record->subject).c_str(), quoted(record->image_url).c_str(),
        quoted(record->image_file_name).c_str(), quoted(record->detail_url).c_str()));
}

bool busi_notice_center_op_impl::replace(ibusi_notice_info* record) {
    if (!record) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"replace into busi_notice_center (notify_id, msg_type, busi_id, user_id, user_name, send_time, "
        L"msg_type_img_url, ui_type, title, content, image_face_url, image_face_file_name, detail_url, has_sub, "
        L"att_num, reply, enter_id, enter_name, is_read, pub_flag) values ('%ls', '%ls', '%ls', '%ls', '%ls', "
        L"%lld, '%ls', %d, '%ls', '%ls', '%ls', '%ls', '%ls', %d, %d, %d, %d, '%ls', %d, %d);",
        quoted(record->notify_id).c_str(), quoted(record->msg_type).c_str(), quoted(record->busi_id).c_str(),
        quoted(record->user_id).c_str(), quoted(record->user_name).c_str(),
        static_cast<long long>(record->send_time), quoted(record->msg_type_img_url).c_str(), record->ui_type,
        quoted(record->title).c_str(), quoted(record->content).c_str(),
        quoted(record->image_face_url).c_str(), quoted(record->image_face_file_name).c_str(),
        quoted(record->detail_url).c_str(), record->has_sub, record->att_num, record->reply, record->enter_id,
        quoted(record->enter_name).c_str(), record->is_read, record->pub_flag));
}

bool busi_notice_center_op_impl::get_busi_notice_msgtype_icon_by_msg_type(const wchar_t* msg_type,
                                                                          ibusi_notice_msgtype_info** out) {
    if (!msg_type || !out) return false;
    auto* record = new busi_notice_msgtype_icon_info_impl;
    *out = record;
    std::wstring sql;
    isqlite3_table* found = nullptr;
    if (!table(kx::format_wstring(sql, L"select * from busi_notice_msgtype_icon where msg_type = '%ls';",
                                  sql_quoted(msg_type).c_str()),
               &found)) {
        return false;
    }
    kx::iface_holder<isqlite3_table> held(found);
    if (found && found->set_row(0)) {
        const db_row row(found);
        record->msg_type->assign(row.get_string(L"msg_type").c_str());
        record->msg_type_icon_url->assign(row.get_string(L"msg_type_icon_url").c_str());
        record->msg_type_icon_file_name->assign(row.get_string(L"msg_type_icon_file_name").c_str());
    }
    return true;
}

bool busi_notice_center_op_impl::count_busi_notice_msgtype_icon_by_msg_type(const wchar_t* msg_type) {
    if (!msg_type) return false;
    std::wstring sql;
    return scalar(kx::format_wstring(sql,
                                     L"select count(*) from busi_notice_msgtype_icon where msg_type = '%ls';",
                                     sql_quoted(msg_type).c_str())) > 0;
}

bool busi_notice_center_op_impl::count_by_msg_type_pub_flag(const wchar_t* msg_type) {
    if (!msg_type) return false;
    std::wstring sql;
    return scalar(kx::format_wstring(
               sql, L"select count(*) from busi_notice_center where msg_type = '%ls' and pub_flag = 1;",
               sql_quoted(msg_type).c_str())) > 0;
}

bool busi_notice_center_op_impl::get_by_msg_type_send_time(isqlite3_table** out) {
    return table(
        L"select * from busi_notice_center as t where \t\tnot exists(select 1 from busi_notice_center "
        L"where msg_type = t.msg_type and send_time > t.send_time) order by send_time desc;",
        out);
}

bool busi_notice_center_op_impl::get_by_msg_type(const wchar_t* msg_type, int32_t limit,
                                                 isqlite3_table** out) {
    if (!msg_type) return false;
    std::wstring sql;
    return table(kx::format_wstring(sql,
                                    L"select * from busi_notice_center where msg_type = '%ls' order by "
                                    L"send_time desc%ls;",
                                    sql_quoted(msg_type).c_str(), limit_clause(limit).c_str()),
                 out);
}

bool busi_notice_center_op_impl::get_by_msg_type_send_time_order_send_time(const wchar_t* msg_type,
                                                                           int64_t before, int32_t limit,
                                                                           isqlite3_table** out) {
    if (!msg_type) return false;
    std::wstring sql;
    return table(
        kx::format_wstring(sql,
                           L"select * from busi_notice_center where msg_type = '%ls' and send_time < %lld "
                           L"order by send_time desc limit %d;",
                           sql_quoted(msg_type).c_str(), static_cast<long long>(before), limit),
        out);
}

bool busi_notice_center_op_impl::get_busi_notice_center_child_by_notify_id(const wchar_t* notify_id,
                                                                           isqlite3_table** out) {
    if (!notify_id) return false;
    std::wstring sql;
    return table(
        kx::format_wstring(sql,
                           L"select * from busi_notice_center_child where notify_id = '%ls' order by "
                           L"child_index asc;",
                           sql_quoted(notify_id).c_str()),
        out);
}

int32_t busi_notice_center_op_impl::count_by_msg_type_is_read(const wchar_t* msg_type) {
    if (!msg_type) return 0;
    std::wstring sql;
    return scalar(kx::format_wstring(
        sql, L"select count(*) as T from busi_notice_center where msg_type = '%ls' and is_read = 0;",
        sql_quoted(msg_type).c_str()));
}

bool busi_notice_center_op_impl::update_is_read_by_notify_id(const wchar_t* notify_id, int32_t is_read) {
    if (!notify_id) return false;
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"update busi_notice_center set is_read = %d where notify_id = '%ls';",
                           is_read, sql_quoted(notify_id).c_str()));
}

bool busi_notice_center_op_impl::get_by_msg_type_order_send_time(const wchar_t* msg_type, int32_t limit,
                                                                 isqlite3_table** out) {
    if (!msg_type) return false;
    // A business object's row is its notice of the type with no newer one (of one time, the
    // largest id): one row per object without grouping, so the type's index gives the rows newest
    // first and a limit stops the walk, each row's check one look-up in the object's index.
    std::wstring sql;
    return table(
        kx::format_wstring(sql,
                           L"select * from busi_notice_center as t where msg_type = '%ls' and not "
                           L"exists(select 1 from busi_notice_center where busi_id is t.busi_id and "
                           L"msg_type = t.msg_type and (send_time > t.send_time or (send_time = t.send_time "
                           L"and notify_id > t.notify_id))) order by send_time desc%ls;",
                           sql_quoted(msg_type).c_str(), limit_clause(limit).c_str()),
        out);
}

bool busi_notice_center_op_impl::get_by_busi_id_send_time(const wchar_t* msg_type, int64_t before,
                                                          int32_t limit, isqlite3_table** out) {
    if (!msg_type) return false;
    std::wstring sql;
    return table(
        kx::format_wstring(sql,
                           L"select * from busi_notice_center as t where msg_type = '%ls' and send_time < "
                           L"%lld and not exists(select 1 from busi_notice_center where busi_id = t.busi_id "
                           L"and send_time > t.send_time) order by send_time desc%ls;",
                           sql_quoted(msg_type).c_str(), static_cast<long long>(before),
                           limit_clause(limit).c_str()),
        out);
}

bool busi_notice_center_op_impl::update_is_read_by_msg_type(const wchar_t* msg_type, int32_t is_read) {
    if (!msg_type) return false;
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"update busi_notice_center set is_read = %d where msg_type = '%ls';",
                           is_read, sql_quoted(msg_type).c_str()));
}

bool busi_notice_center_op_impl::update_is_read_by_msg_type_busi_id(const wchar_t* msg_type,
                                                                    const wchar_t* busi_id, int32_t is_read) {
    if (!msg_type || !busi_id) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql, L"update busi_notice_center set is_read = %d where msg_type = '%ls' and busi_id = '%ls';",
        is_read, sql_quoted(msg_type).c_str(), sql_quoted(busi_id).c_str()));
}

int32_t busi_notice_center_op_impl::count_by_msg_type_busi_id(const wchar_t* msg_type,
                                                              const wchar_t* busi_id) {
    if (!msg_type || !busi_id) return 0;
    std::wstring sql;
    return scalar(kx::format_wstring(
        sql,
        L"select count(*) as T from busi_notice_center where msg_type = '%ls' and busi_id = '%ls' and is_read = 0;",
        sql_quoted(msg_type).c_str(), sql_quoted(busi_id).c_str()));
}

int32_t busi_notice_center_op_impl::count_by_is_read() {
    return scalar(L"select count(*) as T from busi_notice_center where is_read = 0;");
}

}  // namespace qel::data
