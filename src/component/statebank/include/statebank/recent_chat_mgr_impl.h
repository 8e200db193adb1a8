/*
 * Keeps the recent conversations as an in-memory list backed by a store object. A conversation is
 * identified by its id, message type and sub type together, so one id can stand in the list more
 * than once under different types. Updates look the entry up by that key and pass the changed
 * record on to the store, while readers get the list itself, a copy of one record or a single
 * value.
 */
#pragma once

#include <map>
#include <string>

#include "interface/container_impl.h"
#include "interface/data_interface.h"
#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// The recent conversations, newest first, each change written through to recent_msg_info once
// `load` has made the store object. The manager holds one reference per listed record.
class recent_chat_mgr_impl : public manager<qel::glb::irecent_chat_mgr> {
public:
    recent_chat_mgr_impl();
    ~recent_chat_mgr_impl() override;

    void load(int32_t limit) override;
    void remove_session(const wchar_t* id, int32_t msg_type, int32_t sub_type) override;
    void clear() override;
    void update_session(const wchar_t* id, const wchar_t* sender_id, const wchar_t* last_msg,
                        int32_t msg_type, int32_t sub_type, int64_t time, int32_t unread_count,
                        int32_t is_top, int32_t is_need_parse) override;
    void touch_session(const wchar_t* id, int32_t msg_type, int32_t sub_type, int64_t time,
                       int32_t unread_count) override;
    void ClearUnreadCount(const wchar_t* id, int32_t msg_type, int32_t sub_type) override;
    int32_t get_load_limit() override;
    int32_t get_session_count() override;
    int64_t get_session_time(const wchar_t* id, int32_t msg_type, int32_t sub_type) override;
    bool has_type3_entry() override;
    bool has_type1_entry() override;
    // Hands out the live list rather than a snapshot, so later changes show through the pointer,
    // and it must not be used after the manager is gone.
    qel::glb::irecent_chat_info_list* get_list() override { return &list_; }
    bool get_session_copy(const wchar_t* id, int32_t msg_type, int32_t sub_type,
                          qel::data::irecent_chat_info** out) override;
    void stick_session(int32_t a, int32_t b) override;
    void unstick_session(int32_t a, int32_t b) override;
    bool is_session_sticked(int32_t a, int32_t b) override;

private:
    using records = std::list<qel::data::irecent_chat_info*>;
    // Gives the linked list inside the container. Its iterators stay valid when other entries are
    // added, moved or erased, but finding a key means walking from the front.
    records& entries() { return *list_.data(); }
    // The first entry with the key, from the front.
    records::iterator find(const wchar_t* id, int32_t msg_type, int32_t sub_type);
    void write(qel::data::irecent_chat_info* record);
    template <class Test>
    bool any_entry(Test test);

    qel::kx::std_container_impl<qel::glb::qel_param_name_irecent_chat_info_list_t, records,
                                qel::data::irecent_chat_info*>
        list_;
    std::map<std::wstring, bool> pinned_;
    // Null until load, so a change made before then stays in memory only.
    qel::data::irecent_chat_op* store_ = nullptr;
    int32_t limit_ = 30;
};

}  // namespace statebank
