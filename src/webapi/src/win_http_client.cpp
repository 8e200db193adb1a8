#include "win_http_client.h"

#include <algorithm>
#include <cwctype>

#include "framework/text.h"
#include "header_lines.h"
#include "transfer_options.h"
#include "transfer_settings.h"
#include "web_log.h"

namespace webapi {
namespace {

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

constexpr int kAttempts = 3;
constexpr std::uint32_t kErrorNoUrl = 3;
constexpr std::uint32_t kErrorInvalidData = 13;
constexpr std::uint32_t kErrorBadVerb = 87;

struct Transfer {
    std::string* header;
    std::vector<std::uint8_t>* body;
    bool* over_limit;
};

size_t on_header(char* bytes, size_t size, size_t count, void* data) {
    auto* header = static_cast<std::string*>(data);
    const std::string line(bytes, size * count);
    // A redirect's answer is followed by the next one's: keep the last answer's lines only.
    if (line.starts_with("HTTP/")) header->clear();
    header->append(line);
    return size * count;
}

size_t on_body(char* bytes, size_t size, size_t count, void* data) {
    auto* transfer = static_cast<Transfer*>(data);
    const size_t length = size * count;
    if (transfer->body->size() + length > WinHttpClient::kBodyLimit) {
        *transfer->over_limit = true;
        return 0;
    }
    transfer->body->insert(transfer->body->end(), bytes, bytes + length);
    return length;
}

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

void trim_spaces(std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace

WinHttpClient::WinHttpClient(std::wstring url) : request_url(std::move(url)) {}

WinHttpClient::~WinHttpClient() {
    if (session_) curl_easy_cleanup(session_);
}

bool WinHttpClient::SetRequestBody(const std::uint8_t* bytes, std::size_t length) {
    body_.clear();
    has_body_ = false;
    if (!bytes) return false;
    body_.assign(bytes, bytes + length);
    has_body_ = true;
    return true;
}

bool WinHttpClient::SendHttpRequest(const std::wstring& verb) {
    if (request_url.empty()) {
        last_error = kErrorNoUrl;
        return false;
    }
    const std::wstring method = upper(verb);
    if (method != L"GET" && method != L"POST") {
        last_error = kErrorBadVerb;
        return false;
    }
    if (!session_) {
        session_ = curl_easy_init();
        // The session's own cookie engine: cookies of one answer go with the object's next request.
        if (!session_ || curl_easy_setopt(session_, CURLOPT_COOKIEFILE, "") != CURLE_OK ||
            curl_easy_setopt(session_, CURLOPT_USERAGENT, wide_to_utf8(user_agent).c_str()) != CURLE_OK) {
            last_error = CURLE_FAILED_INIT;
            WEBAPI_LOG_DEBUG(L"SendHttpRequest Error : #1");
            if (session_) curl_easy_cleanup(session_);
            session_ = nullptr;
            return false;
        }
    }
    for (int attempt_number = 0; attempt_number < kAttempts; ++attempt_number) {
        switch (attempt(method == L"GET")) {
            case Attempt::done:
                return true;
            case Attempt::failed:
                return false;
            case Attempt::retry:
                break;
        }
    }
    WEBAPI_LOG_DEBUG(L"SendHttpRequest Error : #4");
    return false;
}

bool WinHttpClient::apply_options(bool is_get, curl_slist*& headers) {
    const auto add_lines = [&headers](const std::wstring& text, const std::string& prefix) {
        std::string bytes = wide_to_utf8(text);
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) end = bytes.size();
            if (end > start) {
                if (curl_slist* head =
                        curl_slist_append(headers, (prefix + bytes.substr(start, end - start)).c_str()))
                    headers = head;
            }
            start = end + 2;
        }
    };
    add_lines(additional_headers, "");
    if (!request_cookies.empty()) add_lines(request_cookies, "Cookie: ");

    const std::string url = wide_to_utf8(request_url);
    const long receive_seconds = std::max(1L, receive_timeout_ms / 1000);
    bool applied = qel::curl::apply_common_options(session_, qel::curl::current_transfer_settings()) &&
                   curl_easy_setopt(session_, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                   curl_easy_setopt(session_, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
                   curl_easy_setopt(session_, CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms) == CURLE_OK &&
                   curl_easy_setopt(session_, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
                   curl_easy_setopt(session_, CURLOPT_LOW_SPEED_TIME, receive_seconds) == CURLE_OK;
    if (applied && !require_valid_certificates) {
        applied = curl_easy_setopt(session_, CURLOPT_SSL_VERIFYPEER, 0L) == CURLE_OK &&
                  curl_easy_setopt(session_, CURLOPT_SSL_VERIFYHOST, 0L) == CURLE_OK;
    }
    if (!applied) return false;
    if (is_get) return curl_easy_setopt(session_, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    // A POST without a body sends an empty one (libcurl would otherwise read standard input).
    return curl_easy_setopt(session_, CURLOPT_POST, 1L) == CURLE_OK &&
           curl_easy_setopt(session_, CURLOPT_POSTFIELDSIZE,
                            has_body_ ? static_cast<long>(body_.size()) : 0L) == CURLE_OK &&
           curl_easy_setopt(session_, CURLOPT_POSTFIELDS,
                            has_body_ && !body_.empty() ? reinterpret_cast<const char*>(body_.data()) : "") ==
               CURLE_OK;
}

WinHttpClient::Attempt WinHttpClient::attempt(bool is_get) {
    curl_slist* headers = nullptr;
    raw_header_.clear();
    received_.clear();
    over_limit_ = false;
    Transfer transfer{&raw_header_, &received_, &over_limit_};
    const bool ready = apply_options(is_get, headers) &&
                       curl_easy_setopt(session_, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK &&
                       curl_easy_setopt(session_, CURLOPT_HEADERDATA, &raw_header_) == CURLE_OK &&
                       curl_easy_setopt(session_, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
                       curl_easy_setopt(session_, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
    const CURLcode code = ready ? curl_easy_perform(session_) : CURLE_FAILED_INIT;
    curl_easy_setopt(session_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    if (over_limit_) {
        last_error = CURLE_WRITE_ERROR;
        WEBAPI_LOG_DEBUG(L"SendHttpRequest Error : #3");
        return Attempt::failed;
    }
    if (code != CURLE_OK) {
        last_error = static_cast<std::uint32_t>(code);
        WEBAPI_LOG_DEBUG(L"WinHttpReceiveResponse Error : %d", static_cast<int>(code));
        return Attempt::retry;
    }
    store_answer();
    // A GET whose page was cut off (an opening html tag without the closing one) is asked again.
    if (is_get && response_content_.find(L"<html>") != std::wstring::npos &&
        response_content_.find(L"</html>") == std::wstring::npos) {
        last_error = kErrorInvalidData;
        return Attempt::retry;
    }
    return Attempt::done;
}

void WinHttpClient::store_answer() {
    response_header_ = utf8_to_wide(raw_header_);
    if (!force_charset)
        if (std::wstring charset = HeaderCharset(response_header_); !charset.empty())
            response_charset_ = std::move(charset);
    if (const std::vector<std::wstring> found = HeaderCookies(response_header_); !found.empty()) {
        std::wstring list = response_cookies_;
        for (const std::wstring& cookie : found) {
            if (!list.empty()) list += list.back() == L';' ? L" " : L"; ";
            list += cookie;
        }
        trim_spaces(list);
        if (!list.empty() && list.back() != L';') list += L';';
        response_cookies_ = list;
    }
    long status = 0;
    curl_easy_getinfo(session_, CURLINFO_RESPONSE_CODE, &status);
    status_code_ = std::to_wstring(status);
    // "ANSI" text is UTF-8 here, so a named charset other than UTF-8 decodes the same way.
    response_content_ = utf8_to_wide(std::string(received_.begin(), received_.end()));
}

}  // namespace webapi
