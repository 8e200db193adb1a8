#pragma once

#include <cstddef>
#include <cstdint>
#include <curl/curl.h>
#include <string>
#include <vector>

// The library's small synchronous HTTP client on libcurl. One object serves one task-data
// exchange: its one transfer handle is the session, with a cookie engine of its own, so cookies
// of one answer go with the next request of the same object. Proxies come from the environment
// (http_proxy, https_proxy, no_proxy); certificates are checked.
namespace webapi {

class WinHttpClient {
public:
    // The largest answer body kept; a larger one fails the request ("SendHttpRequest Error : #3").
    static constexpr std::size_t kBodyLimit = 8u << 20;

    explicit WinHttpClient(std::wstring url);
    ~WinHttpClient();
    WinHttpClient(const WinHttpClient&) = delete;
    WinHttpClient& operator=(const WinHttpClient&) = delete;

    // "GET" or "POST" in any case, sent in upper case. True when an answer was received and
    // stored; after three failed attempts false. Last error 3: no URL; 87: another verb.
    bool SendHttpRequest(const std::wstring& verb);
    bool SetRequestBody(const std::uint8_t* bytes, std::size_t length);

    std::wstring GetResponseHeader() const { return response_header_; }
    std::wstring GetResponseContent() const { return response_content_; }
    std::wstring GetResponseCookies() const { return response_cookies_; }
    std::wstring GetResponseCharset() const { return response_charset_; }
    std::wstring GetStatusCode() const { return status_code_; }

    // Set directly by the caller, as the fields they stand for.
    std::wstring request_url;
    std::wstring additional_headers;  // lines each ended by CR LF
    std::wstring user_agent = L"QVUserAgent";
    std::wstring request_cookies;
    bool require_valid_certificates = true;
    bool force_charset = false;
    std::uint32_t last_error = 0;
    long connect_timeout_ms = 60000;
    long receive_timeout_ms = 30000;  // the longest time without a byte received

private:
    enum class Attempt { done, failed, retry };
    Attempt attempt(bool is_get);
    bool apply_options(bool is_get, curl_slist*& headers);
    void store_answer();

    CURL* session_ = nullptr;
    std::vector<std::uint8_t> body_;
    bool has_body_ = false;
    std::string raw_header_;
    std::vector<std::uint8_t> received_;
    bool over_limit_ = false;
    std::wstring response_header_;
    std::wstring response_content_;
    std::wstring response_charset_;
    std::wstring response_cookies_;
    std::wstring status_code_;
};

}  // namespace webapi
