/*
 * Implements shared pieces of the data interface: paging arithmetic, a scoped transaction, typed
 * reads of row fields and wide-string formatting. AutoTransaction begins in its constructor and
 * commits in its destructor, with a rollback when the commit fails; failures are logged with the
 * object's class name. The db_row getters go through field, which looks a column up by its UTF-8
 * name and yields null for a row without a table.
 */
#include <cstdarg>
#include <cstdlib>
#include <cxxabi.h>
#include <limits>
#include <memory>
#include <typeinfo>

#include "framework/text.h"
#include "interface/data_interface.h"
#include "interface/log_interface.h"

namespace qel::kx {

std::wstring& format_wstring(std::wstring& out, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    // The result is a separate string until it is assigned, so an argument may point into out's
    // own buffer. A null format or a failed formatting leaves out empty.
    out = format ? utility::format_wide_v(format, args).value_or(std::wstring()) : std::wstring();
    va_end(args);
    return out;
}

}  // namespace qel::kx

namespace qel::data {
namespace {

// The log lines of the scoped transaction carry the frame header as their source.
constexpr const wchar_t* kFrameSource = L"include/interface/data_interface";
constexpr int32_t kBeginFailedLine = 189;
constexpr int32_t kCommitFailedLine = 201;
constexpr int32_t kRollbackFailedLine = 205;

std::wstring class_name(IDataTransaction* object) {
    const char* mangled = typeid(*object).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; when it fails,
    // the mangled name is used.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return kx::utility::ansi_to_wide(status == 0 && readable ? readable.get() : mangled);
}

void log_failure(IDataTransaction* object, int32_t line, const wchar_t* format) {
    log_interface::instance()->write(QEL_BUG | QEL_LM_ERROR, kFrameSource, line, format,
                                     class_name(object).c_str());
}

}  // namespace

bool page_window(int32_t total, int32_t page_size, int32_t page, int32_t* row_count, int32_t* offset) {
    if (page_size < 1 || page < 1 || !row_count || !offset) return false;
    // Computed in 64 bits: page 30001 of 100000 rows each starts at 3000000000, which the next
    // check refuses instead of letting it wrap.
    const int64_t start = int64_t{page_size} * (page - 1);
    if (start > std::numeric_limits<int32_t>::max()) return false;
    int32_t rows = page_size;
    int32_t first = static_cast<int32_t>(start);
    // Only an uneven total needs adjusting: 45 rows in pages of 20 give page 3 five rows at offset
    // 40, and a total of 7 gives 7 rows at offset 0 for any page.
    if (total % page_size != 0) {
        if (total < page_size) {
            rows = total;
            first = 0;
        } else if (page == total / page_size + 1) {
            rows = total % page_size;
        }
    }
    *row_count = rows;
    *offset = first;
    return true;
}

bool irecstore_base::get_page_range(int32_t total, int32_t page_size, int32_t page, int32_t* row_count,
                                    int32_t* offset) {
    return page_window(total, page_size, page, row_count, offset);
}

AutoTransaction::AutoTransaction(IDataTransaction* transaction_target) : target(transaction_target) {
    if (!target) return;
    began = target->BeginTransaction();
    if (!began) log_failure(target, kBeginFailedLine, L"BeginTransaction failed. class: %ls");
}

AutoTransaction::~AutoTransaction() {
    // A transaction that did not begin is neither committed nor rolled back.
    if (!began || !target || target->CommitTransaction()) return;
    log_failure(target, kCommitFailedLine, L"CommitTransaction failed. class: %ls");
    if (!target->RollbackTransaction())
        log_failure(target, kRollbackFailedLine, L"RollbackTransaction failed. class: %ls");
}

const char* db_row::field(const std::wstring& column) const {
    if (!table_) return nullptr;
    return table_->field_value(kx::utility::wide_to_utf8(column).c_str(), nullptr);
}

std::wstring db_row::get_string(const std::wstring& column, const std::wstring& fallback) const {
    const char* text = field(column);
    return text ? kx::utility::utf8_to_wide(text) : fallback;
}

int32_t db_row::get_int(const std::wstring& column) const {
    // atoi's reading; a value beyond 32 bits keeps its low 32 bits instead of being undefined.
    return static_cast<int32_t>(get_int64(column));
}

int64_t db_row::get_int64(const std::wstring& column) const {
    const char* text = field(column);
    // Reads the leading number: "12abc" gives 12, text without one gives 0, and a value out of
    // range is clamped to the 64-bit limits.
    return text ? std::strtoll(text, nullptr, 10) : 0;
}

thrd_data_t::~thrd_data_t() {
    if (list) list->release();
}

}  // namespace qel::data
