#include "http_client_impl.h"

#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>

#include "async_requests.h"
#include "framework/partial_file.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "safe_text.h"

namespace qel::curl {
namespace {

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf16;
using qel::kx::utility::wide_to_utf8;

const char* const fixed_header_lines[] = {
    "User-Agent: Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/48.0.2564.116 Safari/537.36",
    "Connection: Keep-Alive",
    "Cache-Control: no-cache",
};

struct handle_closer {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct list_freer {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using handle_ptr = std::unique_ptr<CURL, handle_closer>;
using list_ptr = std::unique_ptr<curl_slist, list_freer>;

// The answer's destination: the request's body, or a file (a part file or the caller's stream).
struct answer_sink {
    std::string* body = nullptr;
    FILE* file = nullptr;
};

size_t write_answer(char* bytes, size_t size, size_t count, void* data) {
    auto* sink = static_cast<answer_sink*>(data);
    const size_t length = size * count;
    if (!sink->file) {
        sink->body->append(bytes, length);
        return length;
    }
    // A short write ends the transfer; the stream stays its owner's (the part file's) to close.
    return std::fwrite(bytes, 1, length, sink->file) == length ? length : 0;
}

std::wstring without_blanks(const wchar_t* url) {
    std::wstring text = url ? url : L"";
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

bool append_line(list_ptr& list, const std::string& line) {
    curl_slist* head = curl_slist_append(list.get(), line.c_str());
    if (!head) return false;
    if (!list) list.reset(head);
    return true;
}

// Keeps the setting of add_param/add_cookie: a null or empty name or a null value changes nothing.
bool storable(const wchar_t* name, const wchar_t* value) {
    return name && *name && value;
}

}  // namespace

bool utf16_order::operator()(const std::wstring& left, const std::wstring& right) const {
    return wide_to_utf16(left) < wide_to_utf16(right);
}

bool http_client_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, this->name()) != 0) return false;
    add_ref();
    *out = static_cast<http_client_interface*>(this);
    return true;
}

const wchar_t* http_client_impl::name() {
    return interface_name;
}

void http_client_impl::add_param_int(const wchar_t* name, int value) {
    add_param(name, std::to_wstring(value).c_str());
}

void http_client_impl::add_param_double(const wchar_t* name, double value) {
    const auto text = qel::kx::utility::format_wide(L"%.15g", value);
    if (text) add_param(name, text->c_str());
}

void http_client_impl::add_param(const wchar_t* name, const wchar_t* value) {
    if (!storable(name, value)) return;
    std::lock_guard guard(state_lock_);
    params_[name] = value;
}

void http_client_impl::add_cookie(const wchar_t* name, const wchar_t* value) {
    if (!storable(name, value)) return;
    // The cookie line is one header line: a line break in it would start a header of the caller's
    // choosing (names may come from file names, which can hold one).
    if (breaks_header_line(wide_to_utf8(name)) || breaks_header_line(wide_to_utf8(value))) {
        QEL_LOG_INFO(L"http_client_impl::add_cookie refused a line break, name length=%zu",
                     std::wcslen(name));
        return;
    }
    std::lock_guard guard(state_lock_);
    cookies_[name] = value;
}

int http_client_impl::post_text(const wchar_t* url, std::string& body) {
    http_request request;
    request.request_method = http_request::post;
    request.url = without_blanks(url);
    long status = 0;
    const int code = send_request(request, status);
    body = std::move(request.body);
    return code;
}

int http_client_impl::get_text(const wchar_t* url, std::string& body) {
    http_request request;
    request.url = without_blanks(url);
    long status = 0;
    const int code = send_request(request, status);
    body = std::move(request.body);
    return code;
}

int http_client_impl::download_file(const wchar_t* url, const wchar_t* local_path, progress_function progress,
                                    void* progress_data, download_kind kind) {
    http_request request;
    request.url = without_blanks(url);
    request.to_file = true;
    request.kind = kind;
    request.local_path = local_path ? local_path : L"";
    request.progress.caller = progress;
    request.progress.caller_data = progress_data;
    long status = 0;
    return send_request(request, status);
}

bool http_client_impl::save_to_file(const wchar_t* url, const wchar_t* local_path, download_kind kind) {
    http_request request;
    request.url = without_blanks(url);
    request.to_file = true;
    request.kind = kind;
    request.local_path = local_path ? local_path : L"";
    long status = 0;
    return send_request(request, status) == CURLE_OK && (status == 200 || status == 0);
}

bool http_client_impl::save_to_stream(const wchar_t* url, FILE* file, download_kind kind) {
    if (!file) return false;
    http_request request;
    request.url = without_blanks(url);
    request.to_file = true;
    request.kind = kind;
    request.stream = file;
    long status = 0;
    return send_request(request, status) == CURLE_OK && (status == 200 || status == 0);
}

bool http_client_impl::post_async(const wchar_t* url, request_done_callback done, intptr_t user_data) {
    auto request = std::make_shared<http_request>();
    request->request_method = http_request::post;
    request->url = without_blanks(url);
    request->done = done;
    request->user_data = user_data;
    // The request thread keeps the object alive until its callback has returned.
    add_ref();
    const bool started = async_requests::instance().start(request->progress.stop, [this, request] {
        long status = 0;
        send_request(*request, status);
        release();
    });
    if (!started) {
        QEL_LOG_INFO(L"http_client_impl::post_async no thread, url=%ls",
                     utf8_to_wide(url_for_log(wide_to_utf8(request->url))).c_str());
        if (done) done(user_data, CURLE_FAILED_INIT, "", 0);
        release();
    }
    return true;
}

bool http_client_impl::pause() {
    std::lock_guard guard(state_lock_);
    if (!running_) return false;
    running_->end();
    return true;
}

void http_client_impl::cancel() {
    std::lock_guard guard(state_lock_);
    cancelled_ = true;
    if (running_) running_->end();
}

std::string http_client_impl::take_parameter_text() {
    std::lock_guard guard(state_lock_);
    std::wstring text;
    for (const auto& [name, value] : params_) {
        if (!text.empty()) text += L"&";
        text += name + L"=" + value;
    }
    params_.clear();
    return wide_to_utf8(text);
}

std::string http_client_impl::cookie_line() {
    std::lock_guard guard(state_lock_);
    std::wstring text;
    for (const auto& [name, value] : cookies_) {
        if (!text.empty()) text += L"; ";
        text += name + L"=" + value;
    }
    return text.empty() ? std::string() : "Cookie: " + wide_to_utf8(text);
}

int http_client_impl::send_request(http_request& request, long& status) {
    status = 0;
    const std::wstring log_url = utf8_to_wide(url_for_log(wide_to_utf8(request.url)));
    handle_ptr handle(curl_easy_init());
    if (!handle) {
        QEL_LOG_INFO(L"http_client_impl::send_request init curl failed, url=%ls, path=%ls", log_url.c_str(),
                     request.local_path.c_str());
        if (request.done) request.done(request.user_data, CURLE_FAILED_INIT, "", 0);
        return CURLE_FAILED_INIT;
    }
    const int code = run_transfer(handle.get(), request, status);
    if (code != CURLE_OK || (status != 200 && status != 0)) {
        QEL_LOG_INFO(L"http_client_impl::send_request failed, url=%ls,path=%ls,code=%d, httpRetCode=%ld",
                     log_url.c_str(), request.local_path.c_str(), code, status);
    }
    if (request.done) request.done(request.user_data, code, request.body.data(), request.body.size());
    return code;
}

int http_client_impl::run_transfer(CURL* handle, http_request& request, long& status) {
    list_ptr headers;
    for (const char* line : fixed_header_lines) {
        if (!append_line(headers, line)) return CURLE_OUT_OF_MEMORY;
    }
    const std::string cookies = cookie_line();
    if (!cookies.empty() && !append_line(headers, cookies)) return CURLE_OUT_OF_MEMORY;

    answer_sink sink{&request.body, nullptr};
    // A download writes beside its target and replaces it only when the whole answer came.
    std::optional<qel::kx::utility::partial_file> partial;
    if (request.stream) {
        sink.file = request.stream;
    } else if (request.to_file) {
        partial.emplace(wide_to_utf8(request.local_path));
        sink.file = partial->open();
        if (!sink.file) {
            take_parameter_text();
            QEL_LOG_INFO(L"http_client_impl::send_request open file failed, url=%ls, path=%ls",
                         utf8_to_wide(url_for_log(wide_to_utf8(request.url))).c_str(),
                         request.local_path.c_str());
            return CURLE_FAILED_INIT;
        }
    }

    const std::string parameters = take_parameter_text();
    std::string url = wide_to_utf8(request.url);
    if (request.request_method == http_request::get && !parameters.empty()) {
        if (url.empty() || url.back() != '?') url += '?';
        url += parameters;
    }
    const transfer_settings settings = current_transfer_settings();
    bool applied = apply_common_options(handle, settings) &&
                   (!request.to_file ||
                    apply_download_limits(handle, settings.limits_of(request.kind), request.progress)) &&
                   curl_easy_setopt(handle, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write_answer) == CURLE_OK &&
                   curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink) == CURLE_OK &&
                   request.progress.install(handle);
    if (request.request_method == http_request::post) {
        applied = applied && curl_easy_setopt(handle, CURLOPT_POST, 1L) == CURLE_OK &&
                  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(parameters.size())) ==
                      CURLE_OK &&
                  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, parameters.c_str()) == CURLE_OK;
    } else {
        applied = applied && curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }

    int code = CURLE_FAILED_INIT;
    if (applied) {
        {
            std::lock_guard guard(state_lock_);
            if (cancelled_) request.progress.stop.store(true);
            running_ = &request.progress;
        }
        code = request.progress.stop.load() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(handle);
        {
            std::lock_guard guard(state_lock_);
            running_ = nullptr;
        }
        // A transfer whose connection end() shut down fails with a receive error: it was ended.
        if (code != CURLE_OK && request.progress.stop.load()) code = CURLE_ABORTED_BY_CALLBACK;
        code = request.progress.result_of(code);
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    }
    // Only a whole answer of status 200 replaces the target; an error page is no file. The code
    // stays libcurl's (a caller checks what it fetched).
    if (partial) {
        const bool whole = code == CURLE_OK && (status == 200 || status == 0);
        if (!whole) {
            partial->discard();
        } else if (!partial->commit()) {
            code = CURLE_WRITE_ERROR;
        }
    }
    return code;
}

}  // namespace qel::curl
