#include "interface/container_impl.h"
#include "recstore/chat_extras_op.h"
#include "recstore/databases.h"
#include "recstore/db_write_threads.h"

namespace qel::data {
namespace {

bool read_replies(const wchar_t* sql, kx::ivec_str** out) {
    if (!out) return false;
    auto* list = new kx::ivec_str_impl;
    *out = list;
    isqlite3_db* const user = recstore::databases().user;
    isqlite3_table* table = nullptr;
    if (!user || !user->getTable(sql, &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    const db_row row(table);
    for (int32_t i = 0; table->set_row(i); ++i) list->push_back(row.get_string(L"content").c_str());
    return true;
}

bool replace_replies(const wchar_t* table, kx::ivec_str* replies) {
    if (!replies || !recstore::databases().user) return false;
    auto item = std::make_unique<thrd_data_t>(table);
    item->type = recstore::item_type::reply_rows;
    item->list = new kx::ivec_str_impl;
    for (replies->move_first(); !replies->is_end(); replies->move_next())
        item->list->push_back(replies->get());
    return recstore::post_write(recstore::write_queue::user, std::move(item));
}

}  // namespace

chat_reply_op_impl::chat_reply_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* chat_reply_op_impl::name() {
    return kx::recstore_names::ichat_reply_op;
}

bool chat_reply_op_impl::get_auto_replies(kx::ivec_str** out) {
    return read_replies(L"select id, content from reply_auto;", out);
}

bool chat_reply_op_impl::set_auto_replies(kx::ivec_str* replies) {
    return replace_replies(L"reply_auto", replies);
}

bool chat_reply_op_impl::get_quick_replies(kx::ivec_str** out) {
    return read_replies(L"select id, content from reply_quick;", out);
}

bool chat_reply_op_impl::set_quick_replies(kx::ivec_str* replies) {
    return replace_replies(L"reply_quick", replies);
}

}  // namespace qel::data
