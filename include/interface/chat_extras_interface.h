#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface/data_interface.h"

// The chat log's side tables in the user database: the reply lists and the image log.
namespace qel::data {

// Tables reply_auto and reply_quick. Reads run at once and hand out a new list even when they
// fail; a replacement is queued (true once queued); empty texts keep their position unused.
class ichat_reply_op : public irecstore_base {
public:
    virtual bool get_auto_replies(qel::kx::ivec_str** out) = 0;
    virtual bool set_auto_replies(qel::kx::ivec_str* replies) = 0;
    virtual bool get_quick_replies(qel::kx::ivec_str** out) = 0;
    virtual bool set_quick_replies(qel::kx::ivec_str* replies) = 0;
};

// One image of a chat message (table chat_img_log).
class ichat_img_log_info : public qel::kx::interface_base {
public:
    virtual bool clone(ichat_img_log_info** out) = 0;
    virtual bool copy_from(ichat_img_log_info* source) = 0;

    int64_t msg_time = 0;
    int32_t session_type = 0;
    int32_t image_index = 0;
    qel::kx::istr* msg_id = nullptr;
    qel::kx::istr* session_id = nullptr;
    qel::kx::istr* sender_id = nullptr;
    qel::kx::istr* image_url = nullptr;
};

struct qel_param_name_ichat_img_log_info_vec_t {
    static constexpr const wchar_t* text = qel::kx::recstore_names::ichat_img_log_info_vec;
};

// Holds no references: the receiver releases every record, then the list.
using ichat_img_log_info_vec = qel::kx::istd_container<qel_param_name_ichat_img_log_info_vec_t,
                                                       std::vector<ichat_img_log_info*>, ichat_img_log_info*>;

// Records that live as long as their shared pointers; nobody calls release on them.
using shared_image_records = std::shared_ptr<std::vector<std::shared_ptr<ichat_img_log_info>>>;
// Image addresses and the id of the message that carries them.
using image_group = std::pair<std::vector<std::wstring>, std::wstring>;
// One image address and its message id.
using image_pair = std::pair<std::wstring, std::wstring>;

// Writes are queued (true once queued); reads run at once, ordered by msg_time, then
// image_index, and hand out a new list even when they fail.
class ichat_img_log_op : public irecstore_base {
public:
    virtual bool insert(ichat_img_log_info* record) = 0;
    virtual bool delete_by_msg_id(const wchar_t* msg_id) = 0;
    virtual bool get_by_msg_id(const wchar_t* msg_id, ichat_img_log_info_vec** out) = 0;
    virtual bool get_by_session_type_session_id(const wchar_t* session_id, int32_t session_type,
                                                ichat_img_log_info_vec** out) = 0;
    // Records made from memory, without the database; `out` becomes a new vector.
    virtual bool make_image_records(const std::vector<image_group>& groups, shared_image_records& out) = 0;
    virtual bool make_image_records_2(const std::vector<image_pair>& pairs, shared_image_records& out) = 0;
};

}  // namespace qel::data
