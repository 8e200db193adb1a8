#include <map>

#include "interface/container_impl.h"
#include "interface/log_interface.h"
#include "recstore/bound_sql.h"
#include "recstore/chat_extras_op.h"
#include "recstore/databases.h"
#include "recstore/sql_helpers.h"

namespace qel::data {
namespace {

using image_list_impl = kx::std_container_impl<qel_param_name_ichat_img_log_info_vec_t,
                                               std::vector<ichat_img_log_info*>, ichat_img_log_info*>;

const std::vector<std::string> kColumns = {"msg_id",    "msg_time",  "session_type", "session_id",
                                           "sender_id", "image_url", "image_index"};

bool post_statement(const std::wstring& sql) {
    return recstore::databases().user &&
           recstore::post_write(recstore::write_queue::user, std::make_unique<thrd_data_t>(sql));
}

bool read_images(const std::string& where, const recstore::sql_values& values, ichat_img_log_info_vec** out) {
    if (!out) return false;
    auto* list = new image_list_impl;
    *out = list;
    isqlite3_db* const user = recstore::databases().user;
    if (!user) return false;
    isqlite3_table* table = nullptr;
    if (!recstore::bound_table(
            user,
            "select msg_id, msg_time, session_type, session_id, sender_id, image_url, image_index "
            "from chat_img_log where " +
                where + " order by msg_time, image_index",
            values, kColumns, &table)) {
        log_interface::instance()->write(QEL_BUG | QEL_LM_ERROR, L"src/component/recstore/chat_img_log_op",
                                         __LINE__, L"exec_and_get_record failed!!!");
        return false;
    }
    kx::iface_holder<isqlite3_table> held(table);
    const db_row row(table);
    for (int32_t i = 0; table->set_row(i); ++i) {
        auto* record = new chat_img_log_info_impl;
        record->msg_id->assign(row.get_string(L"msg_id").c_str());
        record->msg_time = row.get_int64(L"msg_time");
        record->session_type = row.get_int(L"session_type");
        record->session_id->assign(row.get_string(L"session_id").c_str());
        record->sender_id->assign(row.get_string(L"sender_id").c_str());
        record->image_url->assign(row.get_string(L"image_url").c_str());
        record->image_index = row.get_int(L"image_index");
        list->push_back(record);
    }
    return true;
}

// A message's pictures are told apart by their place in it (0 for the first): with one index for
// all, two pictures of a message would be one record to whoever looks them up.
std::shared_ptr<ichat_img_log_info> image_record(const std::wstring& url, const std::wstring& msg_id,
                                                 int32_t place) {
    auto record = std::make_shared<chat_img_log_info_impl>();
    record->image_url->assign(url.c_str());
    record->msg_id->assign(msg_id.c_str());
    record->image_index = place;
    return record;
}

}  // namespace

chat_img_log_info_impl::chat_img_log_info_impl() {
    msg_id = &msg_id_text_;
    session_id = &session_id_text_;
    sender_id = &sender_id_text_;
    image_url = &image_url_text_;
}

const wchar_t* chat_img_log_info_impl::name() {
    return kx::recstore_names::ichat_img_log_info;
}

bool chat_img_log_info_impl::clone(ichat_img_log_info** out) {
    if (!out) return false;
    auto* copy = new chat_img_log_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool chat_img_log_info_impl::copy_from(ichat_img_log_info* source) {
    if (!source) return false;
    msg_time = source->msg_time;
    session_type = source->session_type;
    image_index = source->image_index;
    msg_id->assign(source->msg_id->c_str());
    session_id->assign(source->session_id->c_str());
    sender_id->assign(source->sender_id->c_str());
    image_url->assign(source->image_url->c_str());
    return true;
}

chat_img_log_op_impl::chat_img_log_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* chat_img_log_op_impl::name() {
    return kx::recstore_names::ichat_img_log_op;
}

bool chat_img_log_op_impl::insert(ichat_img_log_info* record) {
    if (!record) return false;
    std::wstring sql;
    return post_statement(kx::format_wstring(
        sql,
        L"insert into chat_img_log (msg_id, msg_time, session_type, session_id, sender_id, image_url, "
        L"image_index) values ('%ls', %lld, %d, '%ls', '%ls', '%ls', %d);",
        sql_quoted(record->msg_id->c_str()).c_str(), static_cast<long long>(record->msg_time),
        record->session_type, sql_quoted(record->session_id->c_str()).c_str(),
        sql_quoted(record->sender_id->c_str()).c_str(), sql_quoted(record->image_url->c_str()).c_str(),
        record->image_index));
}

bool chat_img_log_op_impl::delete_by_msg_id(const wchar_t* msg_id) {
    std::wstring sql;
    return post_statement(
        kx::format_wstring(sql, L"delete from chat_img_log where msg_id='%ls';", sql_quoted(msg_id).c_str()));
}

bool chat_img_log_op_impl::get_by_msg_id(const wchar_t* msg_id, ichat_img_log_info_vec** out) {
    return read_images("msg_id = ?", {std::wstring(msg_id ? msg_id : L"")}, out);
}

bool chat_img_log_op_impl::get_by_session_type_session_id(const wchar_t* session_id, int32_t session_type,
                                                          ichat_img_log_info_vec** out) {
    return read_images("session_type = ? and session_id = ?",
                       {session_type, std::wstring(session_id ? session_id : L"")}, out);
}

bool chat_img_log_op_impl::make_image_records(const std::vector<image_group>& groups,
                                              shared_image_records& out) {
    out = std::make_shared<std::vector<std::shared_ptr<ichat_img_log_info>>>();
    for (const auto& [urls, msg_id] : groups) {
        int32_t place = 0;
        for (const auto& url : urls) out->push_back(image_record(url, msg_id, place++));
    }
    return true;
}

bool chat_img_log_op_impl::make_image_records_2(const std::vector<image_pair>& pairs,
                                                shared_image_records& out) {
    out = std::make_shared<std::vector<std::shared_ptr<ichat_img_log_info>>>();
    std::map<std::wstring, int32_t> places;
    for (const auto& [url, msg_id] : pairs) out->push_back(image_record(url, msg_id, places[msg_id]++));
    return true;
}

}  // namespace qel::data
