/*
 * Runs HTTP transfers one after another over a reusable libcurl easy handle. The setters only
 * store values; perform() turns them into handle options through transfer() and set_opt(), runs
 * the transfer on the calling thread and reduces the outcome to 0, 1 or -1. init() has to succeed
 * first, because perform() fails without a handle. A download into a path goes to a partial file,
 * which takes the target's place once the whole answer is there. init() and reset() drop files and
 * headers, while the URL, mode, callbacks and other set values stay for the next transfer.
 */
#include "httpwrap_impl.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>

#include "answer_headers.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "safe_text.h"

namespace qel::curl {
namespace {

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

// A return of 0 tells libcurl that the data to send has ended.
size_t read_nothing(char*, size_t, size_t, void*) {
    return 0;
}

// libcurl treats any count other than the one it offered as a write error, so the full count is
// claimed although nothing is kept.
size_t discard_answer(char*, size_t size, size_t count, void*) {
    return size * count;
}

// libcurl passes a size of 1, so the item count from fwrite equals the byte count it checks. A
// short count, as on a full disk, ends the transfer with a write error.
size_t write_to_stream(char* bytes, size_t size, size_t count, void* stream) {
    if (!stream) return 0;
    return std::fwrite(bytes, size, count, static_cast<FILE*>(stream));
}

}  // namespace

// The handle is cleaned up while progress_ still exists, because closing its cached connections
// calls back into that chain.
httpwrap_impl::~httpwrap_impl() {
    close_file();
    curl_slist_free_all(header_list_);
    if (handle_) curl_easy_cleanup(handle_);
}

// Matches the exact, case-sensitive name and takes a reference for the caller. The cast to
// ihttpwrap matters because the caller turns the void pointer back into that type. On a mismatch
// the output is left untouched.
bool httpwrap_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, this->name()) != 0) return false;
    add_ref();
    *out = static_cast<ihttpwrap*>(this);
    return true;
}

const wchar_t* httpwrap_impl::name() {
    return interface_name;
}

// May be called again: the old handle is released and a fresh one takes its place.
bool httpwrap_impl::init() {
    drop_transfer_state();
    if (handle_) curl_easy_cleanup(handle_);
    handle_ = curl_easy_init();
    return handle_ != nullptr;
}

// Keeps the handle and its open connections and clears only its options, which the next perform()
// sets anew.
bool httpwrap_impl::reset() {
    drop_transfer_state();
    if (handle_) curl_easy_reset(handle_);
    return true;
}

void httpwrap_impl::set_url(const wchar_t* url) {
    url_ = wide_to_utf8(url);
    std::replace(url_.begin(), url_.end(), '\\', '/');
}

void httpwrap_impl::set_mode(int mode) {
    mode_ = mode;
}

void httpwrap_impl::set_download_kind(download_kind kind) {
    kind_ = kind;
}

void httpwrap_impl::set_timeout(int seconds) {
    timeout_ = seconds;
}

void httpwrap_impl::set_file_path(const wchar_t* path) {
    file_path_ = path ? path : L"";
}

// Takes ownership: the file is closed by the next set_file(), init() or reset(), or by the
// destructor. Null just closes the previous one.
void httpwrap_impl::set_file(FILE* file) {
    close_file();
    file_ = file;
}

void httpwrap_impl::set_read_function(read_function function) {
    read_function_ = function;
}

void httpwrap_impl::set_write_function(write_function function) {
    write_function_ = function;
}

void httpwrap_impl::set_option_int(int value) {
    option_int_ = value;
}

void httpwrap_impl::set_write_data(void* data) {
    write_data_ = data;
}

void httpwrap_impl::set_progress_function(progress_function function) {
    progress_.caller = function;
}

void httpwrap_impl::set_progress_data(void* data) {
    progress_.caller_data = data;
}

void httpwrap_impl::set_post_data(const void* data) {
    post_data_ = data;
}

void httpwrap_impl::set_post_size(int size) {
    post_size_ = size;
}

// emplace() keeps the first value of a name, so adding the same name again before a reset()
// changes nothing.
void httpwrap_impl::add_header(const wchar_t* name, const wchar_t* value) {
    std::string line_name = wide_to_utf8(name);
    std::string line_value = wide_to_utf8(value);
    // One request line per header: a line break would let the text add lines of its own.
    if (breaks_header_line(line_name) || breaks_header_line(line_value)) {
        QEL_LOG_INFO(L"httpwrap_impl::add_header refused a line break, name length=%zu", line_name.size());
        return;
    }
    request_headers_.emplace(std::move(line_name), std::move(line_value));
}

// An absent header and one with an empty value both give an empty string.
std::wstring httpwrap_impl::get_response_header(const wchar_t* name) {
    const auto found = answer_headers_.find(name ? name : L"");
    return found == answer_headers_.end() ? std::wstring() : found->second;
}

int httpwrap_impl::perform() {
    const int result = transfer();
    // No partial file exists for a post, or for a download into write data or a file from
    // set_file(), so there is nothing to rename.
    if (!partial_) return result;
    // Only a whole answer replaces the file; any other end leaves it as it was.
    const bool kept = result == 0 && partial_->commit();
    // Dropped here, or a following post would find it and commit it.
    partial_.reset();
    return result == 0 && !kept ? -1 : result;
}

// Gives 0 for HTTP status 200 alone, 1 when a progress callback ended the transfer, and -1 for
// everything else, a 204 or 206 included.
int httpwrap_impl::transfer() {
    if (!build_header_list() || !set_opt()) return -1;
    const std::wstring url = utf8_to_wide(url_for_log(url_));
    // A download stopped by the chain at its size bound ends with code 42, which result_of() turns
    // into 63, so it gives -1 below and not the 1 of a cancelled transfer. A null handle also
    // comes back as an error code.
    const CURLcode code = static_cast<CURLcode>(progress_.result_of(curl_easy_perform(handle_)));
    if (code != CURLE_OK) {
        QEL_LOG_ERROR(
            L"httpwrap_impl::perform() curl_easy_perform failed. ret=%d, error=%s, file=%ls, url=%ls",
            static_cast<int>(code), curl_easy_strerror(code), file_path_.c_str(), url.c_str());
        return code == CURLE_ABORTED_BY_CALLBACK ? 1 : -1;
    }
    long status = 0;
    const CURLcode read = curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    if (read == CURLE_OK && status == 200) return 0;
    QEL_LOG_DEBUG(
        L"httpwrap_impl::perform() perRetCode=%d, httpRetCode=%ld, url=%ls, file_path=%ls, error=%s",
        static_cast<int>(read), status, url.c_str(), file_path_.c_str(), curl_easy_strerror(read));
    return -1;
}

void httpwrap_impl::close_file() {
    if (!file_) return;
    std::fclose(file_);
    // The write data may be this same file; clearing it keeps the next transfer from writing to a
    // closed stream.
    if (write_data_ == file_) write_data_ = nullptr;
    file_ = nullptr;
}

// The handle still points at the freed header list afterwards, so the caller must clean up or
// reset the handle next.
void httpwrap_impl::drop_transfer_state() {
    close_file();
    partial_.reset();
    curl_slist_free_all(header_list_);
    header_list_ = nullptr;
    request_headers_.clear();
    answer_headers_.clear();
}

bool httpwrap_impl::build_header_list() {
    curl_slist_free_all(header_list_);
    header_list_ = nullptr;
    for (const auto& [name, value] : request_headers_) {
        // On failure curl_slist_append returns null and leaves the old list alone; the separate
        // variable keeps that list reachable so it can be freed.
        curl_slist* head = curl_slist_append(header_list_, (name + ": " + value).c_str());
        if (!head) return false;
        header_list_ = head;
    }
    return true;
}

// Stops at the first option libcurl rejects, and perform() then returns -1 without sending.
// libcurl does not copy the header list, answer map, progress chain or post data, so they must
// stay valid until the transfer ends.
bool httpwrap_impl::set_opt() {
    // Without a handle nothing is applied; the transfer itself then fails.
    if (!handle_) return true;
    const transfer_settings settings = current_transfer_settings();
    if (mode_ == mode_download && !kind_) {
        QEL_LOG_ERROR(L"httpwrap_impl::perform() refused a download without its kind");
        return false;
    }
    // The order counts: of CURLOPT_TIMEOUT and CURLOPT_TIMEOUT_MS libcurl uses the one set last,
    // so the download limits come after the plain timeout. kind_ is read only in download mode,
    // where the check above has made sure it holds a value.
    bool applied = apply_common_options(handle_, settings) &&
                   curl_easy_setopt(handle_, CURLOPT_URL, url_.c_str()) == CURLE_OK &&
                   curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, header_list_) == CURLE_OK &&
                   curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, record_answer_header) == CURLE_OK &&
                   curl_easy_setopt(handle_, CURLOPT_HEADERDATA, &answer_headers_) == CURLE_OK &&
                   curl_easy_setopt(handle_, CURLOPT_USERAGENT, "Mirvo") == CURLE_OK &&
                   curl_easy_setopt(handle_, CURLOPT_TIMEOUT, timeout_) == CURLE_OK &&
                   (mode_ != mode_download ||
                    apply_download_limits(handle_, settings.limits_of(*kind_), progress_, timeout_)) &&
                   progress_.install(handle_);
    // The explicit size lets the body contain zero bytes, where libcurl would otherwise measure it
    // with strlen. This applies in every mode, so a download with post data is sent as a POST.
    if (applied && post_data_ && post_size_ > 0) {
        applied =
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE, static_cast<long>(post_size_)) == CURLE_OK &&
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, post_data_) == CURLE_OK;
    }
    return applied && set_mode_options();
}

bool httpwrap_impl::set_mode_options() {
    switch (mode_) {
        case mode_post: {
            // Without a body libcurl would read one from standard input; without a write function
            // it would print the answer to standard output.
            bool applied = curl_easy_setopt(handle_, CURLOPT_POST, 1L) == CURLE_OK;
            if (applied && !(post_data_ && post_size_ > 0)) {
                applied = curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE, 0L) == CURLE_OK &&
                          curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, "") == CURLE_OK;
            }
            return applied &&
                   curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION,
                                    write_function_ ? write_function_ : discard_answer) == CURLE_OK &&
                   curl_easy_setopt(handle_, CURLOPT_WRITEDATA, write_data_) == CURLE_OK;
        }
        case mode_download: {
            // Write data comes first, then the file from set_file(), then a partial file. Without
            // a write function the write data must be a FILE*, since write_to_stream() casts it to
            // one.
            void* sink = write_data_ ? write_data_ : file_;
            if (!sink) sink = open_partial();
            if (!sink) return false;
            return curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION,
                                    write_function_ ? write_function_ : write_to_stream) == CURLE_OK &&
                   curl_easy_setopt(handle_, CURLOPT_WRITEDATA, sink) == CURLE_OK;
        }
        case mode_upload_source: {
            // A file opened here is kept in file_, so close_file() releases it just like one from
            // set_file().
            if (!file_) file_ = open_path("rb");
            if (!file_) return false;
            return curl_easy_setopt(handle_, CURLOPT_READFUNCTION,
                                    read_function_ ? read_function_ : read_nothing) == CURLE_OK &&
                   curl_easy_setopt(handle_, CURLOPT_READDATA, file_) == CURLE_OK;
        }
        default:
            return true;
    }
}

// partial_ stays set only if the file opened, so perform() has nothing to commit after a failure.
FILE* httpwrap_impl::open_partial() {
    partial_ = std::make_unique<qel::kx::utility::partial_file>(wide_to_utf8(file_path_));
    FILE* opened = partial_->open();
    if (!opened) {
        const int error = errno;
        QEL_LOG_INFO(L"httpwrap_impl::set_opt() cannot write beside path=%ls, fileErr=%d", file_path_.c_str(),
                     error);
        partial_.reset();
    }
    return opened;
}

FILE* httpwrap_impl::open_path(const char* how) {
    FILE* opened = std::fopen(wide_to_utf8(file_path_).c_str(), how);
    if (!opened) {
        // Copied at once, because the logging call may change errno.
        const int error = errno;
        QEL_LOG_INFO(L"httpwrap_impl::set_opt() _tfopen_s path=%ls failed, fileErr=%d, lastErr=%d",
                     file_path_.c_str(), error, error);
    }
    return opened;
}

}  // namespace qel::curl
