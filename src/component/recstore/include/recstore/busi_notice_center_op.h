#pragma once

#include "interface/data_interface.h"

namespace qel::data {

class busi_notice_msgtype_icon_info_impl final : public ibusi_notice_msgtype_info {
public:
    busi_notice_msgtype_icon_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(ibusi_notice_msgtype_info** out) override;
    bool copy_from(ibusi_notice_msgtype_info* source) override;

private:
    kx::str_impl texts_[3];
};

class busi_notice_info_impl final : public ibusi_notice_info {
public:
    busi_notice_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(ibusi_notice_info** out) override;
    bool copy_from(ibusi_notice_info* source) override;

private:
    kx::str_impl texts_[12];
};

class busi_notice_child_info_impl final : public ibusi_notice_child_info {
public:
    busi_notice_child_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(ibusi_notice_child_info** out) override;
    bool copy_from(ibusi_notice_child_info* source) override;

private:
    kx::str_impl texts_[5];
};

// Tables busi_notice_center, busi_notice_center_child and busi_notice_msgtype_icon of the user
// database; writes go through the user write thread.
class busi_notice_center_op_impl final : public db_transaction_slots<ibusi_notice_center> {
public:
    busi_notice_center_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool replace_busi_notice_msgtype_icon(ibusi_notice_msgtype_info* record) override;
    bool replace_busi_notice_center_child(ibusi_notice_child_info* record) override;
    bool replace(ibusi_notice_info* record) override;
    bool get_busi_notice_msgtype_icon_by_msg_type(const wchar_t* msg_type,
                                                  ibusi_notice_msgtype_info** out) override;
    bool count_busi_notice_msgtype_icon_by_msg_type(const wchar_t* msg_type) override;
    bool count_by_msg_type_pub_flag(const wchar_t* msg_type) override;
    bool get_by_msg_type_send_time(isqlite3_table** out) override;
    bool get_by_msg_type(const wchar_t* msg_type, int32_t limit, isqlite3_table** out) override;
    bool get_by_msg_type_send_time_order_send_time(const wchar_t* msg_type, int64_t before, int32_t limit,
                                                   isqlite3_table** out) override;
    bool get_busi_notice_center_child_by_notify_id(const wchar_t* notify_id, isqlite3_table** out) override;
    int32_t count_by_msg_type_is_read(const wchar_t* msg_type) override;
    bool update_is_read_by_notify_id(const wchar_t* notify_id, int32_t is_read) override;
    bool get_by_msg_type_order_send_time(const wchar_t* msg_type, int32_t limit,
                                         isqlite3_table** out) override;
    bool get_by_busi_id_send_time(const wchar_t* msg_type, int64_t before, int32_t limit,
                                  isqlite3_table** out) override;
    bool update_is_read_by_msg_type(const wchar_t* msg_type, int32_t is_read) override;
    bool update_is_read_by_msg_type_busi_id(const wchar_t* msg_type, const wchar_t* busi_id,
                                            int32_t is_read) override;
    int32_t count_by_msg_type_busi_id(const wchar_t* msg_type, const wchar_t* busi_id) override;
    int32_t count_by_is_read() override;
};

}  // namespace qel::data
