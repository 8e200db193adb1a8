#include "web_task.h"

#include <json/reader.h>
#include <memory>
#include <strings.h>

#include "crypto_helpers.h"
#include "framework/text.h"
#include "header_lines.h"
#include "web_log.h"
#include "webapi/result_codes.h"
#include "win_http_client.h"
#include "winport/service_keys.h"

namespace webapi {
namespace {

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

constexpr std::size_t kSessionKeyLength = 16;
const wchar_t* const kSessionIdFailed = L"Failed to get session ID.";
const wchar_t* const kJobDataFailed = L"Failed to get job data";
const wchar_t* const kParsingFailed = L"JobData Parsing error.";

const std::uint8_t* bytes_of(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The lower-case hex of `text` encrypted with the exchange's key and vector.
std::string encrypted_hex(const std::string& text, const std::string& key, const std::string& vector) {
    Bytes cipher;
    if (!CUserAgentKey::AESEncrypt(bytes_of(key), bytes_of(vector), bytes_of(text), text.size(), cipher))
        return {};
    return HexEncode(cipher.data(), cipher.size());
}

// The form: "sessionid=" and "&userid=" with the encrypted ids when they are given, then
// "&culture=" with the language as it is.
std::string form_body(const ParamMap& params, const std::string& key, const std::string& vector) {
    std::string language = "ko_KR";
    std::string user_id;
    std::string session_id;
    LookupParam(params, "Lang", language);
    LookupParam(params, "UserID", user_id);
    LookupParam(params, "Session", session_id);
    std::string body;
    if (!session_id.empty()) body += "sessionid=" + encrypted_hex(session_id, key, vector);
    if (!user_id.empty()) body += "&userid=" + encrypted_hex(user_id, key, vector);
    return body + "&culture=" + language;
}

int status_code_of(const Json::Value& root) {
    if (!root.isObject() || !root.isMember("count") || !root["count"].isNumeric()) return WEBAPI_OK;
    const Json::Value& status = root["status"];
    if (!status.isString()) return WEBAPI_NO_STATUS;
    static const std::pair<const char*, int> errors[] = {{"ERR_S001", WEBAPI_SERVER_S001},
                                                         {"ERR_S002", WEBAPI_SERVER_S002},
                                                         {"ERR_U001", WEBAPI_SERVER_U001},
                                                         {"ERR_P001", WEBAPI_SERVER_P001},
                                                         {"ERR_J001", WEBAPI_SERVER_J001}};
    for (const auto& [text, code] : errors) {
        if (strcasecmp(status.asCString(), text) == 0) return code;
    }
    return WEBAPI_OK;
}

// The decrypted reply as JSON. jsoncpp's reader bounds its nesting (1000 levels) by throwing,
// which must not leave this library: a reply nested deeper is no task data.
bool parse_task_data(const Bytes& plain, Json::Value& root) {
    Json::CharReaderBuilder builder;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* begin = reinterpret_cast<const char*>(plain.data());
    try {
        return reader->parse(begin, begin + plain.size(), &root, &errors);
    } catch (const Json::Exception&) {
        return false;
    }
}

}  // namespace

void CWebTask::SetTaskLink(const std::string& link) {
    params_.clear();
    std::string base;
    ParseTaskLink(link, base, params_);
    base_url_ = utf8_to_wide(base);
    while (!base_url_.empty() && base_url_.back() == L'/') base_url_.pop_back();
}

int CWebTask::FetchTaskData() {
    WinHttpClient client(base_url_ + L"/interactions/getDummy.jsp");
    client.user_agent = L"QVUserAgent";
    client.additional_headers = L"Pragma: no-cache\r\n";
    if (!client.SendHttpRequest(L"POST")) {
        WEBAPI_LOG_ERROR(L"Error : %ls", kSessionIdFailed);
        return WEBAPI_KEY_FAILED;
    }
    const std::wstring cookies = client.GetResponseCookies();
    const size_t equals = cookies.find(L'=');
    const std::string after =
        equals == std::wstring::npos ? std::string() : wide_to_utf8(cookies.substr(equals + 1));
    if (after.size() < kSessionKeyLength) {
        WEBAPI_LOG_ERROR(L"Error : %ls", kSessionIdFailed);
        return WEBAPI_KEY_FAILED;
    }
    const std::string key = after.substr(0, kSessionKeyLength);
    const winport::ServiceKey vector = winport::service_key(kExchangeVectorKey);
    if (!vector.ok() || vector.value.size() < kSessionKeyLength) {
        WEBAPI_LOG_ERROR(L"Error : %ls (no exchange vector)", kSessionIdFailed);
        return WEBAPI_KEY_FAILED;
    }
    const std::string exchange_vector = vector.value.substr(0, kSessionKeyLength);

    const std::string body = form_body(params_, key, exchange_vector);
    client.request_url = base_url_ + L"/interactions/getSessionData.jsp";
    client.additional_headers = L"Content-Length: " + std::to_wstring(body.size()) +
                                L"\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    if (client.request_url.size() < 7 || !client.SetRequestBody(bytes_of(body), body.size()) ||
        !client.SendHttpRequest(L"POST")) {
        WEBAPI_LOG_ERROR(L"Error : %ls", kJobDataFailed);
        return WEBAPI_REQUEST_FAILED;
    }
    return read_reply(client, body, key, exchange_vector);
}

int CWebTask::read_reply(const WinHttpClient& client, const std::string& body, const std::string& key,
                         const std::string& vector) {
    const std::wstring content = client.GetResponseContent();
    std::string text;
    for (char c : wide_to_utf8(content)) {
        if (c != '\r' && c != '\n' && c != ' ') text.push_back(c);
    }
    Bytes cipher;
    if (HexDecode(text.data(), text.size(), cipher) != 0) {
        // The form carries the encrypted ids and the header the exchange's key: lengths only.
        WEBAPI_LOG_ERROR(L"URL : %ls/interactions/getSessionData.jsp", base_url_.c_str());
        WEBAPI_LOG_ERROR(L"Error : %ls", L"HEX2Data");
        WEBAPI_LOG_ERROR(L"Body : %zu bytes", body.size());
        WEBAPI_LOG_ERROR(L"Header : %ls", HeaderForLog(client.GetResponseHeader()).c_str());
        WEBAPI_LOG_ERROR(L"Content : %zu characters", content.size());
        WEBAPI_LOG_ERROR(L"Size=%d", static_cast<int>(text.size()));
        return WEBAPI_HEX_FAILED;
    }
    Bytes plain;
    if (!CUserAgentKey::AESDecrypt(bytes_of(key), bytes_of(vector), cipher.data(), cipher.size(), plain)) {
        WEBAPI_LOG_ERROR(L"'Data''AES decryption failed.");
        return WEBAPI_DECRYPT_FAILED;
    }
    Json::Value root;
    if (!parse_task_data(plain, root)) {
        WEBAPI_LOG_ERROR(L"Error : %ls", kParsingFailed);
        return WEBAPI_BAD_TASK_DATA;
    }
    if (const int status = status_code_of(root); status != WEBAPI_OK) return status;
    if (!root.isObject() || root["dataSet"].isNull()) {
        WEBAPI_LOG_ERROR(L"Error : %ls", kParsingFailed);
        return WEBAPI_BAD_TASK_DATA;
    }
    task_data_ = root["dataSet"];
    return WEBAPI_OK;
}

std::wstring HeaderForLog(const std::wstring& header) {
    std::wstring shown;
    for (const HeaderLine& line : HeaderLines(header)) {
        if (IsNamed(line, L"Set-Cookie") || IsNamed(line, L"Cookie"))
            shown += std::wstring(line.name) + L": (" + std::to_wstring(line.rest.size()) + L" characters)\r\n";
        else
            shown += line.whole;
    }
    return shown;
}

}  // namespace webapi
