#include "recstore/chat_log_op.h"

#include "interface/container_impl.h"
#include "interface/log_interface.h"
#include "recstore/databases.h"
#include "recstore/db_write_threads.h"
#include "recstore/sql_helpers.h"

namespace qel::data {
namespace {

constexpr const wchar_t* kSource = L"src/component/recstore/chat_log_op";

isqlite3_db* user_db() {
    return recstore::databases().user;
}

bool post(std::unique_ptr<thrd_data_t> item) {
    return user_db() && recstore::post_write(recstore::write_queue::user, std::move(item));
}

bool post_statement(const std::wstring& sql) {
    return post(std::make_unique<thrd_data_t>(sql));
}

std::wstring insert_statement(ichat_log_info* record) {
    std::wstring sql;
    return kx::format_wstring(
        sql,
        L"insert into chat_log (msgid, chat_type, session_id, user_id, user_nickname, message, content, "
        L"msg_datetime, msg_type, offline, status, is_read, msg_from) values ('%ls', %d, '%ls', '%ls', '%ls', "
        L"'%ls', '%ls', %lld, %d, %d, %d, %d, %d);",
        sql_quoted(record->msgid->c_str()).c_str(), record->chat_type,
        sql_quoted(record->session_id->c_str()).c_str(), sql_quoted(record->user_id->c_str()).c_str(),
        sql_quoted(record->user_nickname->c_str()).c_str(), sql_quoted(record->message->c_str()).c_str(),
        sql_quoted(record->content->c_str()).c_str(), static_cast<long long>(record->msg_datetime),
        record->msg_type, record->offline, record->status, record->is_read, record->msg_from);
}

void log_error(int line, const wchar_t* format, const wchar_t* first = L"", const wchar_t* second = L"") {
    log_interface::instance()->write(QEL_BUG | QEL_LM_ERROR, kSource, line, format, first, second);
}

}  // namespace

chat_log_info_impl::chat_log_info_impl() {
    msgid = &msgid_text_;
    session_id = &session_id_text_;
    user_id = &user_id_text_;
    user_nickname = &user_nickname_text_;
    message = &message_text_;
    content = &content_text_;
}

const wchar_t* chat_log_info_impl::name() {
    return kx::recstore_names::ichat_log_info;
}

bool chat_log_info_impl::clone(ichat_log_info** out) {
    if (!out) return false;
    auto* copy = new chat_log_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool chat_log_info_impl::copy_from(ichat_log_info* source) {
    if (!source) return false;
    id = source->id;
    chat_type = source->chat_type;
    msg_type = source->msg_type;
    offline = source->offline;
    msg_from = source->msg_from;
    is_read = source->is_read;
    status = source->status;
    msg_datetime = source->msg_datetime;
    msgid->assign(source->msgid->c_str());
    session_id->assign(source->session_id->c_str());
    user_id->assign(source->user_id->c_str());
    user_nickname->assign(source->user_nickname->c_str());
    message->assign(source->message->c_str());
    content->assign(source->content->c_str());
    return true;
}

chat_log_op_impl::chat_log_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* chat_log_op_impl::name() {
    return kx::recstore_names::ichat_log_op;
}

bool chat_log_op_impl::insert(kx::ivec_dll* records) {
    if (!records) return false;
    auto item = std::make_unique<thrd_data_t>();
    item->type = recstore::item_type::chat_log_batch;
    item->list = new kx::ivec_str_impl;
    for (records->move_first(); !records->is_end(); records->move_next()) {
        auto* record = static_cast<ichat_log_info*>(records->get());
        if (record) item->list->push_back(insert_statement(record).c_str());
    }
    return post(std::move(item));
}

bool chat_log_op_impl::insert_2(ichat_log_info* record) {
    if (!record) return false;
    if (!user_db()) {
        log_error(__LINE__, L"chat_log_op_impl::insert failed. g_db_user is nullptr. session=%ls, msgid=%ls",
                  record->session_id->c_str(), record->msgid->c_str());
        return false;
    }
    return post_statement(insert_statement(record));
}

bool chat_log_op_impl::delete_by_msgid(const wchar_t* msgid) {
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"delete from chat_log where msgid='%ls';", sql_quoted(msgid).c_str()));
}

bool chat_log_op_impl::delete_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id) {
    std::wstring sql;
    return post_statement(kx::format_wstring(sql,
                                             L"delete from chat_log where chat_type=%d and session_id='%ls';",
                                             chat_type, sql_quoted(session_id).c_str()));
}

bool chat_log_op_impl::delete_all() {
    return post_statement(L"delete from chat_log;");
}

bool chat_log_op_impl::delete_by_msg_type(int32_t msg_type) {
    std::wstring sql;
    return post_statement(kx::format_wstring(sql, L"delete from chat_log where msg_type=%d;", msg_type));
}

bool chat_log_op_impl::update(const wchar_t* msgid, int64_t new_time, int32_t status) {
    if (!msgid) {
        log_error(__LINE__,
                  L"chat_log_op_impl::update(LPCTSTR msgId, time_t newTime, int status) msgId is null!");
        return false;
    }
    if (!user_db()) {
        log_error(__LINE__,
                  L"chat_log_op_impl::update(LPCTSTR msgId, time_t newTime, int status) g_db_user is null!");
        return false;
    }
    std::wstring sql;
    if (status == 0) {
        return post_statement(kx::format_wstring(sql, L"update chat_log set status=0 where msgid='%ls';",
                                                 sql_quoted(msgid).c_str()));
    }
    return post_statement(
        kx::format_wstring(sql, L"update chat_log set msg_datetime=%lld, status=%d where msgid='%ls';",
                           static_cast<long long>(new_time), status, sql_quoted(msgid).c_str()));
}

bool chat_log_op_impl::update_by_msgid(ichat_log_info* record) {
    if (!record) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"update chat_log set session_id='%ls', user_id='%ls', user_nickname='%ls', message='%ls', content='%ls', "
        L"msg_datetime=%lld, chat_type=%d, msg_type=%d, offline=%d, status=%d, is_read=%d, msg_from=%d "
        L"where msgid='%ls';",
        sql_quoted(record->session_id->c_str()).c_str(), sql_quoted(record->user_id->c_str()).c_str(),
        sql_quoted(record->user_nickname->c_str()).c_str(), sql_quoted(record->message->c_str()).c_str(),
        sql_quoted(record->content->c_str()).c_str(), static_cast<long long>(record->msg_datetime),
        record->chat_type, record->msg_type, record->offline, record->status, record->is_read,
        record->msg_from, sql_quoted(record->msgid->c_str()).c_str()));
}

bool chat_log_op_impl::update_is_read_by_msgid(const wchar_t* msgid, int32_t is_read) {
    std::wstring sql;
    return post_statement(kx::format_wstring(sql, L"update chat_log set is_read=%d where msgid='%ls';",
                                             is_read, sql_quoted(msgid).c_str()));
}

}  // namespace qel::data
