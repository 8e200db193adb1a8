#include "statebank/busi_notice_center_mgr_impl.h"

#include <cstdlib>
#include <cwchar>

#include "framework/text.h"
#include "interface/isqlite3_db.h"
#include "statebank/module_functions.h"

namespace statebank {
namespace {

using qel::data::ibusi_notice_child_info;
using qel::data::ibusi_notice_info;
using qel::data::ibusi_notice_msgtype_info;
using qel::kx::istr;

const wchar_t* text(istr* value) {
    return value ? value->c_str() : L"";
}

bool same(istr* value, const wchar_t* other) {
    return std::wcscmp(text(value), other) == 0;
}

int64_t joined_time(uint32_t low, uint32_t high) {
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// A new record of recstore's kind `name` (one reference), or null.
template <class Record>
Record* new_record(const wchar_t* name) {
    void* made = nullptr;
    return recstore_query_interface(&made, name) ? static_cast<Record*>(made) : nullptr;
}

// The current row of a result table, read by column name as the store wrote it.
class row_reader {
public:
    explicit row_reader(isqlite3_table& rows) : rows_(rows) {}
    void text(const char* column, istr* into) const {
        if (into) into->assign(qel::kx::utility::utf8_to_wide(rows_.field_value(column, "")).c_str());
    }
    int32_t number(const char* column) const { return std::atoi(rows_.field_value(column, "0")); }
    int64_t time(const char* column) const { return std::atoll(rows_.field_value(column, "0")); }

private:
    isqlite3_table& rows_;
};

ibusi_notice_info* read_notice(isqlite3_table& rows) {
    auto* notice = new_record<ibusi_notice_info>(L"ibusi_notice_info");
    if (!notice) return nullptr;
    const row_reader row(rows);
    const std::pair<const char*, istr * ibusi_notice_info::*> texts[] = {
        {"notify_id", &ibusi_notice_info::notify_id},
        {"msg_type", &ibusi_notice_info::msg_type},
        {"busi_id", &ibusi_notice_info::busi_id},
        {"user_id", &ibusi_notice_info::user_id},
        {"user_name", &ibusi_notice_info::user_name},
        {"msg_type_img_url", &ibusi_notice_info::msg_type_img_url},
        {"title", &ibusi_notice_info::title},
        {"content", &ibusi_notice_info::content},
        {"image_face_url", &ibusi_notice_info::image_face_url},
        {"image_face_file_name", &ibusi_notice_info::image_face_file_name},
        {"detail_url", &ibusi_notice_info::detail_url},
        {"enter_name", &ibusi_notice_info::enter_name},
    };
    for (const auto& [column, field] : texts) row.text(column, notice->*field);
    const std::pair<const char*, int32_t ibusi_notice_info::*> numbers[] = {
        {"ui_type", &ibusi_notice_info::ui_type},   {"att_num", &ibusi_notice_info::att_num},
        {"reply", &ibusi_notice_info::reply},       {"enter_id", &ibusi_notice_info::enter_id},
        {"has_sub", &ibusi_notice_info::has_sub},   {"is_read", &ibusi_notice_info::is_read},
        {"pub_flag", &ibusi_notice_info::pub_flag},
    };
    for (const auto& [column, field] : numbers) notice->*field = row.number(column);
    notice->send_time = row.time("send_time");
    return notice;
}

ibusi_notice_child_info* read_child(isqlite3_table& rows) {
    auto* child = new_record<ibusi_notice_child_info>(L"ibusi_notice_child_info");
    if (!child) return nullptr;
    const row_reader row(rows);
    row.text("notify_id", child->notify_id);
    row.text("subject", child->subject);
    row.text("image_url", child->image_url);
    row.text("image_file_name", child->image_file_name);
    row.text("detail_url", child->detail_url);
    child->child_index = row.number("child_index");
    child->send_time = row.time("send_time");
    return child;
}

// Calls `each` on every row of a table the caller now owns; false when the query failed.
template <class Each>
bool for_each_row(bool queried, isqlite3_table* found, Each each) {
    qel::kx::iface_holder<isqlite3_table> held(found);
    if (!queried || !found) return false;
    for (int32_t row = 0; row < found->row_count(); ++row)
        if (found->set_row(row)) each(*found, row);
    return true;
}

// A copy of a cached record, or null.
template <class Record>
Record* copy_of(Record* record) {
    Record* copy = nullptr;
    return record && record->clone(&copy) ? copy : nullptr;
}

bool holds_notify_id(qel::kx::ivec_dll& list, const wchar_t* notify_id) {
    for (list.move_first(); !list.is_end(); list.move_next())
        if (same(static_cast<ibusi_notice_info*>(list.get())->notify_id, notify_id)) return true;
    return false;
}

// Appends every row's notice that the list does not hold yet, at most `limit` rows read.
void append_new_notices(qel::kx::ivec_dll& list, isqlite3_table& rows, int32_t row, int32_t limit) {
    if (row >= limit) return;
    const std::wstring notify_id = qel::kx::utility::utf8_to_wide(rows.field_value("notify_id", ""));
    if (holds_notify_id(list, notify_id.c_str())) return;
    if (ibusi_notice_info* notice = read_notice(rows)) list.push_back(notice);
}

qel::kx::ivec_dll* hand_out(qel::kx::ivec_dll** out) {
    auto* list = new qel::kx::ivec_dll_impl;
    *out = list;
    return list;
}

}  // namespace

busi_notice_center_mgr_impl::busi_notice_center_mgr_impl() : manager(L"ibusi_notice_center_mgr") {
    void* made = nullptr;
    if (recstore_query_interface(&made, L"ibusi_notice_center"))
        dao_ = static_cast<qel::data::ibusi_notice_center*>(made);
}

busi_notice_center_mgr_impl::~busi_notice_center_mgr_impl() {
    for (auto& [type, icon] : icons_) icon->release();
    for (auto& [type, queue] : notices_)
        for (ibusi_notice_info* notice : queue) notice->release();
    for (ibusi_notice_child_info* child : children_) child->release();
    if (dao_) dao_->release();
}

template <class Mark>
void busi_notice_center_mgr_impl::for_each_cached(const wchar_t* msg_type, Mark mark) {
    const auto found = notices_.find(msg_type);
    if (found == notices_.end()) return;
    for (ibusi_notice_info* notice : found->second) mark(*notice);
}

template <class Write>
bool busi_notice_center_mgr_impl::save(Write write) {
    lock();
    qel::kx::interface_lock guard(this);
    if (!dao_) return false;
    write(*dao_);
    return true;
}

bool busi_notice_center_mgr_impl::SaveMsgTypeIcon(ibusi_notice_msgtype_info* icon) {
    return save([&](qel::data::ibusi_notice_center& store) {
        store.replace_busi_notice_msgtype_icon(icon);
        if (icon && !icons_.count(text(icon->msg_type)))
            if (ibusi_notice_msgtype_info* copy = copy_of(icon)) icons_.emplace(text(icon->msg_type), copy);
    });
}

bool busi_notice_center_mgr_impl::SaveChildNotice(ibusi_notice_child_info* child) {
    return save([&](qel::data::ibusi_notice_center& store) {
        store.replace_busi_notice_center_child(child);
        if (ibusi_notice_child_info* copy = copy_of(child)) children_.push_back(copy);
    });
}

bool busi_notice_center_mgr_impl::SaveNotice(ibusi_notice_info* notice) {
    return save([&](qel::data::ibusi_notice_center& store) {
        store.replace(notice);
        if (ibusi_notice_info* copy = copy_of(notice)) {
            notices_[text(notice->msg_type)].push_front(copy);
            ++unread_[text(notice->msg_type)];
        }
    });
}

bool busi_notice_center_mgr_impl::GetMsgTypeIcon(const wchar_t* msg_type, ibusi_notice_msgtype_info** out) {
    if (!msg_type || !out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    const auto cached = icons_.find(msg_type);
    if (cached != icons_.end()) {
        *out = copy_of(cached->second);
        return *out != nullptr;
    }
    return dao_ && dao_->get_busi_notice_msgtype_icon_by_msg_type(msg_type, out);
}

bool busi_notice_center_mgr_impl::HasMsgTypeIcon(const wchar_t* msg_type) {
    lock();
    qel::kx::interface_lock guard(this);
    return msg_type && dao_ && dao_->count_busi_notice_msgtype_icon_by_msg_type(msg_type);
}

bool busi_notice_center_mgr_impl::HasPublishedNotice(const wchar_t* msg_type) {
    lock();
    qel::kx::interface_lock guard(this);
    return msg_type && dao_ && dao_->count_by_msg_type_pub_flag(msg_type);
}

bool busi_notice_center_mgr_impl::GetLatestNotices(qel::kx::ivec_dll** out) {
    if (!out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    qel::kx::ivec_dll* list = hand_out(out);
    if (!dao_) return false;
    isqlite3_table* found = nullptr;
    const bool queried = dao_->get_by_msg_type_send_time(&found);
    return for_each_row(queried, found, [&](isqlite3_table& rows, int32_t) {
        ibusi_notice_info* notice = read_notice(rows);
        if (!notice) return;
        const int32_t unread = dao_->count_by_msg_type_is_read(text(notice->msg_type));
        notice->unread_count = unread;
        unread_[text(notice->msg_type)] = unread;
        // A published notice counts toward its type but is not listed.
        if (notice->pub_flag == 0)
            list->push_back(notice);
        else
            notice->release();
    });
}

bool busi_notice_center_mgr_impl::FindNotice(const wchar_t* msg_type, const wchar_t* notify_id,
                                             ibusi_notice_info** out) {
    if (!msg_type || !notify_id || !out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = notices_.find(msg_type);
    if (found == notices_.end()) return false;
    for (ibusi_notice_info* notice : found->second) {
        if (!same(notice->notify_id, notify_id)) continue;
        *out = copy_of(notice);
        return *out != nullptr;
    }
    return false;
}

bool busi_notice_center_mgr_impl::GetNotices(const wchar_t* msg_type, int32_t count,
                                             qel::kx::ivec_dll** out) {
    if (!msg_type || !out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    qel::kx::ivec_dll* list = hand_out(out);
    const auto cached = notices_.find(msg_type);
    int32_t kept = 0;
    if (cached != notices_.end()) {
        for (ibusi_notice_info* notice : cached->second) {
            if (list->size() >= count) break;
            if (ibusi_notice_info* copy = copy_of(notice)) list->push_back(copy);
        }
        kept = static_cast<int32_t>(cached->second.size());
    }
    const int32_t missing = count - kept;
    if (missing < 1) return true;
    if (!dao_) return false;
    isqlite3_table* found = nullptr;
    const bool queried = dao_->get_by_msg_type(msg_type, missing, &found);
    return for_each_row(queried, found, [&](isqlite3_table& rows, int32_t row) {
        append_new_notices(*list, rows, row, count);
    });
}

bool busi_notice_center_mgr_impl::GetNoticesBefore(const wchar_t* msg_type, uint32_t time_low,
                                                   uint32_t time_high, int32_t count,
                                                   qel::kx::ivec_dll** out) {
    if (!msg_type || !out) return false;
    const int64_t before = joined_time(time_low, time_high);
    lock();
    qel::kx::interface_lock guard(this);
    qel::kx::ivec_dll* list = hand_out(out);
    int32_t taken = 0;
    const auto cached = notices_.find(msg_type);
    if (cached != notices_.end()) {
        for (ibusi_notice_info* notice : cached->second) {
            if (taken >= count) break;
            if (notice->send_time >= before) continue;
            if (ibusi_notice_info* copy = copy_of(notice)) list->push_back(copy);
            ++taken;
        }
    }
    if (count - taken < 1) return true;
    if (!dao_) return false;
    isqlite3_table* found = nullptr;
    const bool queried = dao_->get_by_msg_type_send_time_order_send_time(msg_type, before, count, &found);
    return for_each_row(queried, found, [&](isqlite3_table& rows, int32_t row) {
        append_new_notices(*list, rows, row, count);
    });
}

bool busi_notice_center_mgr_impl::GetChildNotices(const wchar_t* notify_id, qel::kx::ivec_dll** out) {
    if (!notify_id || !*notify_id || !out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    qel::kx::ivec_dll* list = hand_out(out);
    for (ibusi_notice_child_info* child : children_)
        if (same(child->notify_id, notify_id))
            if (ibusi_notice_child_info* copy = copy_of(child)) list->push_back(copy);
    if (!list->empty()) return true;
    if (!dao_) return false;
    isqlite3_table* found = nullptr;
    const bool queried = dao_->get_busi_notice_center_child_by_notify_id(notify_id, &found);
    return for_each_row(queried, found, [&](isqlite3_table& rows, int32_t) {
        if (ibusi_notice_child_info* child = read_child(rows)) list->push_back(child);
    });
}

int32_t busi_notice_center_mgr_impl::GetUnreadCount(const wchar_t* msg_type) {
    if (!msg_type) return 0;
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = unread_.find(msg_type);
    return found == unread_.end() ? 0 : found->second;
}

bool busi_notice_center_mgr_impl::SetRead(const wchar_t* msg_type, const wchar_t* notify_id, int32_t read) {
    if (!msg_type || !notify_id) return false;
    lock();
    qel::kx::interface_lock guard(this);
    for_each_cached(msg_type, [notify_id](ibusi_notice_info& notice) {
        if (same(notice.notify_id, notify_id)) notice.is_read = 1;
    });
    return dao_ && dao_->update_is_read_by_notify_id(notify_id, read);
}

bool busi_notice_center_mgr_impl::GetNoticePage(const wchar_t* msg_type, int32_t count,
                                                qel::kx::ivec_dll** out) {
    if (!msg_type || !out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    qel::kx::ivec_dll* list = hand_out(out);
    if (count < 1) return true;
    if (!dao_) return false;
    isqlite3_table* found = nullptr;
    const bool queried = dao_->get_by_msg_type_order_send_time(msg_type, count, &found);
    return for_each_row(queried, found, [&](isqlite3_table& rows, int32_t) {
        if (ibusi_notice_info* notice = read_notice(rows)) list->push_back(notice);
    });
}

bool busi_notice_center_mgr_impl::GetNoticePageBefore(const wchar_t* msg_type, uint32_t time_low,
                                                      uint32_t time_high, int32_t count,
                                                      qel::kx::ivec_dll** out) {
    if (!msg_type || !out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    qel::kx::ivec_dll* list = hand_out(out);
    if (count < 1) return true;
    if (!dao_) return false;
    isqlite3_table* found = nullptr;
    const bool queried =
        dao_->get_by_busi_id_send_time(msg_type, joined_time(time_low, time_high), count, &found);
    return for_each_row(queried, found, [&](isqlite3_table& rows, int32_t) {
        if (ibusi_notice_info* notice = read_notice(rows)) list->push_back(notice);
    });
}

bool busi_notice_center_mgr_impl::SetTypeRead(const wchar_t* msg_type, int32_t read) {
    if (!msg_type) return false;
    lock();
    qel::kx::interface_lock guard(this);
    for_each_cached(msg_type, [](ibusi_notice_info& notice) { notice.is_read = 1; });
    if (read != 0) unread_.erase(msg_type);
    return dao_ && dao_->update_is_read_by_msg_type(msg_type, read);
}

bool busi_notice_center_mgr_impl::SetBusiRead(const wchar_t* msg_type, const wchar_t* busi_id, int32_t read) {
    if (!msg_type || !busi_id) return false;
    lock();
    qel::kx::interface_lock guard(this);
    for_each_cached(msg_type, [busi_id](ibusi_notice_info& notice) {
        if (same(notice.busi_id, busi_id)) notice.is_read = 1;
    });
    return dao_ && dao_->update_is_read_by_msg_type_busi_id(msg_type, busi_id, read);
}

int32_t busi_notice_center_mgr_impl::CountUnreadByBusi(const wchar_t* msg_type, const wchar_t* busi_id) {
    if (!msg_type || !busi_id) return 0;
    lock();
    qel::kx::interface_lock guard(this);
    return dao_ ? dao_->count_by_msg_type_busi_id(msg_type, busi_id) : 0;
}

int32_t busi_notice_center_mgr_impl::GetTotalUnread() {
    lock();
    qel::kx::interface_lock guard(this);
    int32_t total = 0;
    for (const auto& [type, count] : unread_) total += count;
    return total;
}

}  // namespace statebank
