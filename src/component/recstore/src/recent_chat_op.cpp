#include "recstore/recent_chat_op.h"

#include "recstore/databases.h"
#include "recstore/sql_helpers.h"

namespace qel::data {
namespace {

bool post_statement(const std::wstring& sql) {
    return recstore::post_write(recstore::write_queue::user, std::make_unique<thrd_data_t>(sql));
}

}  // namespace

recent_chat_info_impl::recent_chat_info_impl() {
    id = &id_text_;
    sender_id = &sender_id_text_;
    last_msg = &last_msg_text_;
}

const wchar_t* recent_chat_info_impl::name() {
    return kx::recstore_names::irecent_chat_info;
}

bool recent_chat_info_impl::clone(irecent_chat_info** out) {
    if (!out) return false;
    auto* copy = new recent_chat_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool recent_chat_info_impl::copy_from(irecent_chat_info* source) {
    if (!source) return false;
    id->assign(source->id->c_str());
    sender_id->assign(source->sender_id->c_str());
    last_msg->assign(source->last_msg->c_str());
    msg_type = source->msg_type;
    sub_type = source->sub_type;
    time = source->time;
    is_top = source->is_top;
    unreadCount = source->unreadCount;
    return true;
}

recent_chat_op_impl::recent_chat_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* recent_chat_op_impl::name() {
    return kx::recstore_names::irecent_chat_op;
}

bool recent_chat_op_impl::delete_by_id_msg_type(int32_t msg_type, int32_t sub_type, const wchar_t* id) {
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql, L"delete from recent_msg_info where id='%ls' and msg_type = %d and sub_type = %d;",
        sql_quoted(id).c_str(), msg_type, sub_type));
}

bool recent_chat_op_impl::delete_all() {
    return post_statement(L"delete from recent_msg_info;");
}

bool recent_chat_op_impl::replace(irecent_chat_info* record) {
    if (!record) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"replace into recent_msg_info (id, sender_id, last_msg, time, is_top, isNeedParse, msg_type, "
        L"sub_type, unreadCount) values ('%ls', '%ls', '%ls', %lld, %d, %d, %d, %d, %d);",
        sql_quoted(record->id->c_str()).c_str(), sql_quoted(record->sender_id->c_str()).c_str(),
        sql_quoted(record->last_msg->c_str()).c_str(), static_cast<long long>(record->time), record->is_top,
        record->isNeedParse, record->msg_type, record->sub_type, record->unreadCount));
}

bool recent_chat_op_impl::update_unreadcount_by_id_msg_type(int32_t msg_type, int32_t sub_type,
                                                            const wchar_t* id) {
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"update recent_msg_info set unreadCount = 0 where id = '%ls' and msg_type = %d and sub_type = %d;",
        sql_quoted(id).c_str(), msg_type, sub_type));
}

bool recent_chat_op_impl::get(isqlite3_table** out) {
    isqlite3_db* const user = recstore::databases().user;
    if (!user || !out) return false;
    return user->getTable(
        L"select id, sender_id, last_msg, time, is_top, isNeedParse, msg_type, sub_type, unreadCount from "
        L"recent_msg_info order by time desc;",
        out);
}

}  // namespace qel::data
