#include "statebank/recent_chat_mgr_impl.h"

#include <set>
#include <tuple>

#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "statebank/module_functions.h"

namespace statebank {
namespace {

using qel::data::irecent_chat_info;
namespace names = qel::kx::recstore_names;

std::wstring pin_key(int32_t a, int32_t b) {
    return std::to_wstring(a) + L"-" + std::to_wstring(b);
}

irecent_chat_info* new_record() {
    void* made = nullptr;
    return recstore_query_interface(&made, names::irecent_chat_info) ? static_cast<irecent_chat_info*>(made)
                                                                     : nullptr;
}

}  // namespace

recent_chat_mgr_impl::recent_chat_mgr_impl() : manager(L"irecent_chat_mgr") {}

recent_chat_mgr_impl::~recent_chat_mgr_impl() {
    clear();
    if (store_) store_->release();
}

recent_chat_mgr_impl::records::iterator recent_chat_mgr_impl::find(const wchar_t* id, int32_t msg_type,
                                                                   int32_t sub_type) {
    for (auto it = entries().begin(); it != entries().end(); ++it)
        if ((*it)->msg_type == msg_type && (*it)->sub_type == sub_type &&
            std::wcscmp((*it)->id->c_str(), id) == 0)
            return it;
    return entries().end();
}

void recent_chat_mgr_impl::write(irecent_chat_info* record) {
    if (store_) store_->replace(record);
}

void recent_chat_mgr_impl::load(int32_t limit) {
    lock();
    qel::kx::interface_lock guard(this);
    limit_ = limit;
    void* made = nullptr;
    if (!recstore_query_interface(&made, names::irecent_chat_op)) return;
    if (store_) store_->release();
    store_ = static_cast<qel::data::irecent_chat_op*>(made);
    isqlite3_table* table = nullptr;
    if (!store_->get(&table) || !table) return;
    qel::kx::iface_holder<isqlite3_table> held(table);
    clear();
    const qel::data::db_row row(table);
    // One entry per key: a user and a group may share a number and stay two conversations.
    std::set<std::tuple<std::wstring, int32_t, int32_t>> loaded;
    int32_t unpinned = 0;
    for (int32_t i = 0; i < table->row_count() && unpinned < limit_; ++i) {
        table->set_row(i);
        if (row.get_int(L"is_top") == 0) ++unpinned;
        const std::wstring id = row.get_string(L"id");
        const int32_t msg_type = row.get_int(L"msg_type");
        const int32_t sub_type = row.get_int(L"sub_type");
        if (!id.empty() && !loaded.emplace(id, msg_type, sub_type).second) continue;
        irecent_chat_info* record = new_record();
        if (!record) break;
        record->id->assign(id.c_str());
        record->sender_id->assign(row.get_string(L"sender_id").c_str());
        record->last_msg->assign(row.get_string(L"last_msg").c_str());
        record->msg_type = msg_type;
        record->sub_type = sub_type;
        record->isNeedParse = row.get_int(L"isNeedParse");
        record->unreadCount = row.get_int(L"unreadCount");
        record->time = row.get_int64(L"time");
        record->is_top = 0;
        entries().push_back(record);
    }
}

void recent_chat_mgr_impl::remove_session(const wchar_t* id, int32_t msg_type, int32_t sub_type) {
    if (!id || !*id) return;
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = find(id, msg_type, sub_type);
    if (found == entries().end()) return;
    (*found)->release();
    entries().erase(found);
    if (store_) store_->delete_by_id_msg_type(msg_type, sub_type, id);
}

void recent_chat_mgr_impl::clear() {
    lock();
    qel::kx::interface_lock guard(this);
    for (irecent_chat_info* record : entries()) record->release();
    entries().clear();
}

void recent_chat_mgr_impl::update_session(const wchar_t* id, const wchar_t* sender_id,
                                          const wchar_t* last_msg, int32_t msg_type, int32_t sub_type,
                                          int64_t time, int32_t unread_count, int32_t is_top,
                                          int32_t is_need_parse) {
    if (!id || !last_msg) return;
    lock();
    qel::kx::interface_lock guard(this);
    irecent_chat_info* record = nullptr;
    const auto found = find(id, msg_type, sub_type);
    if (found != entries().end()) {
        record = *found;
        entries().erase(found);
    } else {
        record = new_record();
        if (!record) return;
        record->id->assign(id);
        record->msg_type = msg_type;
        record->sub_type = sub_type;
    }
    record->time = time;
    record->unreadCount = unread_count;
    record->last_msg->assign(last_msg);
    if (sender_id) record->sender_id->assign(sender_id);
    record->is_top = is_top;
    record->isNeedParse = is_need_parse;
    write(record);
    entries().push_front(record);
}

void recent_chat_mgr_impl::touch_session(const wchar_t* id, int32_t msg_type, int32_t sub_type, int64_t time,
                                         int32_t unread_count) {
    if (!id) return;
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = find(id, msg_type, sub_type);
    if (found == entries().end()) return;
    irecent_chat_info* record = *found;
    record->time = time;
    record->unreadCount = unread_count;
    write(record);
    entries().splice(entries().begin(), entries(), found);
}

void recent_chat_mgr_impl::ClearUnreadCount(const wchar_t* id, int32_t msg_type, int32_t sub_type) {
    if (!id) {
        QEL_LOG_INFO(L"recent_chat_mgr_impl::ClearUnreadCount sessionId is null!");
        return;
    }
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = find(id, msg_type, sub_type);
    if (found != entries().end()) (*found)->unreadCount = 0;
    if (store_) store_->update_unreadcount_by_id_msg_type(msg_type, sub_type, id);
}

int32_t recent_chat_mgr_impl::get_load_limit() {
    lock();
    qel::kx::interface_lock guard(this);
    return limit_;
}

int32_t recent_chat_mgr_impl::get_session_count() {
    lock();
    qel::kx::interface_lock guard(this);
    return static_cast<int32_t>(entries().size());
}

int64_t recent_chat_mgr_impl::get_session_time(const wchar_t* id, int32_t msg_type, int32_t sub_type) {
    if (!id) return 0;
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = find(id, msg_type, sub_type);
    return found == entries().end() ? 0 : (*found)->time;
}

template <class Test>
bool recent_chat_mgr_impl::any_entry(Test test) {
    lock();
    qel::kx::interface_lock guard(this);
    for (irecent_chat_info* record : entries())
        if (test(*record)) return true;
    return false;
}

bool recent_chat_mgr_impl::has_type3_entry() {
    return any_entry([](irecent_chat_info& r) { return r.msg_type == 3 || r.sub_type == 4; });
}

bool recent_chat_mgr_impl::has_type1_entry() {
    return any_entry([](irecent_chat_info& r) { return r.msg_type == 1 || r.sub_type == 3; });
}

bool recent_chat_mgr_impl::get_session_copy(const wchar_t* id, int32_t msg_type, int32_t sub_type,
                                            irecent_chat_info** out) {
    if (!id || !*id || !out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = find(id, msg_type, sub_type);
    return found != entries().end() && (*found)->clone(out);
}

void recent_chat_mgr_impl::stick_session(int32_t a, int32_t b) {
    lock();
    qel::kx::interface_lock guard(this);
    pinned_[pin_key(a, b)] = true;
}

void recent_chat_mgr_impl::unstick_session(int32_t a, int32_t b) {
    lock();
    qel::kx::interface_lock guard(this);
    pinned_.erase(pin_key(a, b));
}

bool recent_chat_mgr_impl::is_session_sticked(int32_t a, int32_t b) {
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = pinned_.find(pin_key(a, b));
    return found != pinned_.end() && found->second;
}

}  // namespace statebank
