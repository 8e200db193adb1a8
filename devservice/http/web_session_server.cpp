#include "peers/loopback/web_session_server.h"

#include <algorithm>

#include "peers/loopback/cipher.h"
#include "winport/service_keys.h"

namespace peers::loopback {
namespace {

constexpr const char* key_path = "/interactions/getDummy.jsp";
constexpr const char* task_data_path = "/interactions/getSessionData.jsp";

std::string hex_of(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text.push_back(digits[c >> 4]);
        text.push_back(digits[c & 0xF]);
    }
    return text;
}

std::optional<std::string> bytes_of_hex(const std::string& text) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high << 4 | low));
    }
    return bytes;
}

// The value of `name` in a form body (no decoding: the launcher sends hexadecimal text).
std::string form_value(const std::string& body, const std::string& name) {
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        if (pair.starts_with(name + "=")) return pair.substr(name.size() + 1);
        start = end + 1;
    }
    return {};
}

// The name of a Set-Cookie value ("name=value; attributes").
std::string cookie_name(const std::string& set_cookie) {
    return set_cookie.substr(0, std::min(set_cookie.find('='), set_cookie.find(';')));
}

// The value of the cookie `name` in a Cookie header ("a=1; b=2"), cut to a key's length.
std::optional<std::string> key_of_cookie(const std::string& header, const std::string& name) {
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(start, end - start);
        start = end + 1;
        pair.erase(0, pair.find_first_not_of(' '));
        if (pair.starts_with(name + "=")) return ::loopback::key16(pair.substr(name.size() + 1));
    }
    return std::nullopt;
}

std::optional<std::string> exchange_vector() {
    const winport::ServiceKey key = winport::service_key("webapi_exchange_vector");
    if (!key.ok()) return std::nullopt;
    return ::loopback::key16(key.value);
}

}  // namespace

web_session_server::web_session_server(http_peer& peer, std::string base_path)
    : peer_(peer), base_path_(std::move(base_path)) {
    peer_.respond(base_path_ + "/interactions/",
                  [this](const recorded_request& request) { return answer(request); });
}

web_session_server::~web_session_server() {
    peer_.stop();
}

void web_session_server::set_script(web_session_script script) {
    std::lock_guard guard(mutex_);
    script_ = std::move(script);
}

web_session_form web_session_server::last_form() const {
    std::lock_guard guard(mutex_);
    return last_form_;
}

scripted_answer web_session_server::answer(const recorded_request& request) {
    web_session_script script;
    {
        std::lock_guard guard(mutex_);
        script = script_;
    }
    const std::string path = request.target.substr(0, request.target.find('?'));
    if (request.method == "POST" && path == base_path_ + key_path) return answer_key(script);
    if (request.method == "POST" && path == base_path_ + task_data_path)
        return answer_task_data(request, script);
    scripted_answer missing;
    missing.status = 404;
    return missing;
}

scripted_answer web_session_server::answer_key(const web_session_script& script) {
    scripted_answer reply;
    reply.body = "<html><body>ok</body></html>";
    reply.headers = script.key_headers;
    if (script.key_cookies.empty()) {
        reply.headers.emplace_back("Set-Cookie", "QVSESSION=" + ::loopback::random_key_text() + "; Path=/");
    }
    for (const std::string& cookie : script.key_cookies) reply.headers.emplace_back("Set-Cookie", cookie);
    return reply;
}

scripted_answer web_session_server::answer_task_data(const recorded_request& request,
                                                     const web_session_script& script) {
    // The key travels in the first cookie the key request set.
    const std::string name =
        script.key_cookies.empty() ? "QVSESSION" : cookie_name(script.key_cookies.front());
    const std::optional<std::string> key = key_of_cookie(request.header("Cookie"), name);
    const std::optional<std::string> vector = exchange_vector();
    web_session_form form;
    form.raw_body = request.body;
    form.culture = form_value(request.body, "culture");
    if (key && vector) {
        const auto decrypt = [&](const std::string& name, std::string& out) {
            const std::string hex = form_value(request.body, name);
            if (hex.empty()) return true;
            const auto cipher = bytes_of_hex(hex);
            const auto plain = cipher ? ::loopback::aes128_cbc_decrypt(*cipher, *key, *vector) : std::nullopt;
            if (plain) out = *plain;
            return plain.has_value();
        };
        const bool session_ok = decrypt("sessionid", form.session_id);
        const bool user_ok = decrypt("userid", form.user_id);
        form.decrypted = session_ok && user_ok;
    }
    {
        std::lock_guard guard(mutex_);
        last_form_ = form;
    }
    scripted_answer reply;
    reply.headers.emplace_back("Content-Type", script.content_type);
    if (script.raw_body) {
        reply.body = *script.raw_body;
        return reply;
    }
    if (!key || !vector) {
        reply.status = 403;
        return reply;
    }
    const std::string hex = hex_of(::loopback::aes128_cbc_encrypt(script.document, *key, *vector));
    if (script.line_length == 0) {
        reply.body = hex;
    } else {
        for (size_t at = 0; at < hex.size(); at += script.line_length)
            reply.body += hex.substr(at, script.line_length) + "\r\n";
    }
    reply.body += script.tail;
    return reply;
}

}  // namespace peers::loopback
