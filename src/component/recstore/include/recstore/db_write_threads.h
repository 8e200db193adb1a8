#pragma once

#include "recstore/write_thread.h"

namespace recstore {

// Kinds of write items (thrd_data_t::type) the threads understand; any other kind is one
// statement on the thread's main database.
namespace item_type {
inline constexpr int32_t statement = 0;
// A two-column reply table rewritten: `text` names the table, `list` holds the rows' texts.
inline constexpr int32_t reply_rows = 1;
inline constexpr int32_t hotkey_batch = 6;
inline constexpr int32_t login_save = 7;
inline constexpr int32_t login_replace_all = 8;
inline constexpr int32_t login_clear_password = 9;
inline constexpr int32_t login_statement = 10;
inline constexpr int32_t login_delete = 11;
// One statement on the system settings when `flag` is nonzero, else on the user database.
inline constexpr int32_t user_config = 12;
inline constexpr int32_t online_notify_batch = 13;
inline constexpr int32_t chat_log_batch = 20;
inline constexpr int32_t business_batch = 22;
}  // namespace item_type

// The user database's thread; it also runs the system settings' writes, outside its transaction
// (a saved login's replacement in a transaction of the system settings of its own).
class db_write_thread : public write_thread {
public:
    explicit db_write_thread(write_timing timing = {});

protected:
    void run_item(qel::data::thrd_data_t& item) override;

private:
    void rewrite_replies(qel::data::thrd_data_t& item);
};

class db_ent_write_thread : public write_thread {
public:
    explicit db_ent_write_thread(write_timing timing = {});

protected:
    void run_item(qel::data::thrd_data_t& item) override;
};

class db_biz_write_thread : public write_thread {
public:
    explicit db_biz_write_thread(write_timing timing = {});

protected:
    void run_item(qel::data::thrd_data_t& item) override;
};

}  // namespace recstore
