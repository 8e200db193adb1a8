#pragma once

#include <cstdint>

#include "interface/data_interface.h"
#include "interface/text_list.h"

// Mention counts, the call history (user database) and the browser's downloads (browser
// database) of the local data store.
namespace qel::data {

// Table at_record: mentions per clan and member. Every operation runs at once with bound ids;
// a missing or empty clan id, or a missing user id, is refused.
class iat_record_op : public irecstore_base {
public:
    // Counts one mention more and sets its time; the first mention inserts a row with count 1.
    virtual bool update_by_id(const wchar_t* clan_id, const wchar_t* user_id, int64_t timestamp) = 0;
    // As update_by_id, keeping the stored time.
    virtual bool update_at_count_by_id(const wchar_t* clan_id, const wchar_t* user_id) = 0;
    virtual bool delete_by_clan_id(const wchar_t* clan_id) = 0;
    virtual bool delete_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id) = 0;
    // The members, most mentioned first; the list is handed out once the arguments pass.
    virtual bool get_by_clan_id(const wchar_t* clan_id, qel::kx::ivec_str** out) = 0;
    // The members, latest mention first, without the member "-1".
    virtual bool get_by_clan_id_order_timestamp(const wchar_t* clan_id, qel::kx::ivec_str** out) = 0;
};

// One call of the history (table call_record).
class icall_record_info : public qel::kx::interface_base {
public:
    virtual bool clone(icall_record_info** out) = 0;
    virtual bool copy_from(icall_record_info* source) = 0;

    int32_t id = 0;
    int32_t unanswer_flag = 0;
    int32_t call_state = -1;
    int32_t end_res = 0;
    int32_t multi_flag = 0;
    int32_t voice_flag = 1;
    qel::kx::istr* phone = nullptr;
    int64_t call_datetime = 0;
    int64_t call_duration = 0;
    qel::kx::istr* record_file = nullptr;
    qel::kx::istr* nickname = nullptr;
    qel::kx::istr* user_id = nullptr;
    qel::kx::istr* addr_province = nullptr;
    qel::kx::istr* addr_city = nullptr;
    qel::kx::istr* isp = nullptr;
};

// Inserts and reads run at once; deletes and the clearing of unanswered marks are queued (true
// once queued). Read lists (icall_record_info) are handed out before the query runs; newest call
// first.
class icall_record_op : public irecstore_base {
public:
    // The row takes the next free id (100 in an empty table); false when it was not written.
    virtual bool insert(icall_record_info* record) = 0;
    virtual bool delete_all() = 0;
    virtual bool delete_by_phone(const wchar_t* phone) = 0;
    virtual bool delete_by_user_id(const wchar_t* user_id) = 0;
    // The newest call of every phone.
    virtual bool get(qel::kx::ivec_dll** out) = 0;
    virtual bool get_by_phone(const wchar_t* phone, qel::kx::ivec_dll** out) = 0;
    virtual bool get_by_user_id(const wchar_t* user_id, qel::kx::ivec_dll** out) = 0;
    virtual bool count_by_unanswer_flag(int32_t* out) = 0;
    virtual bool update_unanswer_flag_by_unanswer_flag() = 0;
    // The phones get lists, in its order, without their calls: a list reads the calls of the
    // phones it shows when it shows them.
    virtual bool get_phones(qel::kx::ivec_str** out) = 0;
    // The times of get_by_phone's calls, in its order: a list reads the calls it shows when it
    // shows them.
    virtual bool get_times_by_phone(const wchar_t* phone, qel::kx::ivec_int64** out) = 0;
    // At most `count` of get_by_phone's calls made at or before `newest`, from the `skip`-th of
    // them on (calls of one time: the later stored first, so that pages read one after another
    // neither repeat nor miss a call, and calls stored since do not move them).
    virtual bool get_page_by_phone(const wchar_t* phone, int64_t newest, int32_t skip, int32_t count,
                                   qel::kx::ivec_dll** out) = 0;
    // The newest call (the one get lists) of each of `phones` that has calls, in no fixed order:
    // a list reads the calls of the rows it shows at once.
    virtual bool get_newest_by_phones(qel::kx::ivec_str* phones, qel::kx::ivec_dll** out) = 0;
    // The first `count` of the phones get_phones lists (all of them when `count` is negative), in
    // its order, into `out` (cleared first): a list that sizes itself by them makes no string per
    // number. False, `out` empty, when they cannot be read.
    virtual bool get_phone_list(int32_t count, qel::kx::text_list* out) = 0;
    // How many phones get_phones lists: a list can take its size before it reads them all.
    virtual bool count_phones(int32_t* out) = 0;
};

// One download of the embedded browser (table download_list).
class icef_downloader_info : public qel::kx::interface_base {
public:
    virtual bool reserved_1(void* argument) = 0;
    virtual bool reserved_2(void* argument) = 0;

    uint32_t taskid = 0;
    int64_t filesize = 0;
    int32_t taskstatus = 0;
    uint64_t create_time = 0;
    uint64_t update_time = 0;
    qel::kx::istr* filename = nullptr;
    qel::kx::istr* savepath = nullptr;
    qel::kx::istr* url = nullptr;
};

// Runs at once on the browser database with bound values; writes are true when a row changed.
// A download is identified by (taskid, create_time).
class icef_recstore : public irecstore_base {
public:
    virtual bool insert(icef_downloader_info* record) = 0;
    virtual bool delete_by_taskid_create_time(uint32_t taskid, uint64_t create_time) = 0;
    virtual bool reserved_a(void* argument) = 0;
    // Changes the row whose taskid, create_time and url equal the record's.
    virtual bool update_by_taskid_create_time(icef_downloader_info* record) = 0;
    virtual bool get(qel::kx::ivec_dll** out) = 0;
    // Rows created before `create_time`, newest first, at most `limit`.
    virtual bool get_by_create_time(int64_t create_time, qel::kx::ivec_dll** out, int32_t limit) = 0;
    virtual bool delete_all() = 0;
};

}  // namespace qel::data
