#pragma once

#include <cstdint>
#include <string>

#include "interface/containers.h"
#include "interface/isqlite3_db.h"

// The frame every table-operation object of the local data store shares: the base interface with
// its page window, the default transaction slots, the scoped transaction, the row reader and the
// queued write item. Code lives in the static library data_frame (src/platform/data).

namespace qel::kx {

// printf-style wide formatting (glibc forms: %ls, %lld) into `out` without a length limit;
// `out` is empty when the format or an argument cannot be encoded. Returns `out`.
std::wstring& format_wstring(std::wstring& out, const wchar_t* format, ...);

}  // namespace qel::kx

namespace qel::data {

// The rows of page `page` (from 1) of `page_size` rows in a result of `total` rows: the row count
// and offset a "limit ... offset ..." reads. False, outputs untouched, for a page size or page
// below 1, a null output or an offset beyond 32 bits.
bool page_window(int32_t total, int32_t page_size, int32_t page, int32_t* row_count, int32_t* offset);

// Base of every table-operation interface: the transaction operations, then the page window.
class irecstore_base : public IDataTransaction {
public:
    virtual bool get_page_range(int32_t total, int32_t page_size, int32_t page, int32_t* row_count,
                                int32_t* offset);
};

// The transaction operations of a table-operation object, run on the handle `database` refers to
// at the time of the call (the store module's pointer, filled at registration). False while
// that pointer is null.
template <class Interface>
class db_transaction_slots : public Interface {
public:
    explicit db_transaction_slots(isqlite3_db* const& database) : database_(database) {}

    bool BeginTransaction() override { return database_ && database_->BeginTransaction(); }
    bool CommitTransaction() override { return database_ && database_->CommitTransaction(); }
    bool RollbackTransaction() override { return database_ && database_->RollbackTransaction(); }

private:
    isqlite3_db* const& database_;
};

// A transaction for one scope: begun when made (with a non-null target), committed at the end,
// rolled back when the commit fails. Failures are written to the module's log with the
// target's class name.
class AutoTransaction {
public:
    explicit AutoTransaction(IDataTransaction* target);
    virtual ~AutoTransaction();
    AutoTransaction(const AutoTransaction&) = delete;
    AutoTransaction& operator=(const AutoTransaction&) = delete;

    IDataTransaction* target;
    bool began = false;
};

// Reads fields of the current row of a result table by column name.
class db_row {
public:
    explicit db_row(isqlite3_table* table) : table_(table) {}

    // The field as wide text; `fallback` without a table, for a missing column or NULL.
    std::wstring get_string(const std::wstring& column, const std::wstring& fallback = {}) const;
    // The field read like atoi / a 64-bit atoi; 0 without a table, for a missing column, NULL or
    // no leading digits.
    int32_t get_int(const std::wstring& column) const;
    int64_t get_int64(const std::wstring& column) const;

private:
    const char* field(const std::wstring& column) const;

    isqlite3_table* table_;
};

// One write queued to a write thread of the store. Kind 0: `text` is one SQL statement; the
// list kinds carry a table name or a clan id in `text` and their statements or row contents in
// `list`. The item owns `list` and releases it when deleted.
struct thrd_data_t {
    thrd_data_t() = default;
    explicit thrd_data_t(std::wstring sql) : text(std::move(sql)) {}
    ~thrd_data_t();
    thrd_data_t(const thrd_data_t&) = delete;
    thrd_data_t& operator=(const thrd_data_t&) = delete;

    int32_t type = 0;
    std::wstring text;
    qel::kx::ivec_str* list = nullptr;
    int32_t flag = 0;
};

}  // namespace qel::data
