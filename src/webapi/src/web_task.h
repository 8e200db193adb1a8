#pragma once

#include <json/value.h>
#include <string>

#include "task_link.h"

// The meeting's task data as the web-session server hands it out.
namespace webapi {

class WinHttpClient;

// The service key holding the exchange's initialisation vector (16 characters), which the
// web-session server uses as well.
inline constexpr const char* kExchangeVectorKey = "webapi_exchange_vector";

class CWebTask {
public:
    // Fetches the task data of the held link: a key from the first answer's cookie, then the
    // encrypted ids posted as a form and the answer decrypted. On success the task data is replaced.
    // A result code: WEBAPI_OK, 150 to 154 or 180 to 185.
    int FetchTaskData();

    // Splits `link` into the held base URL (trailing "/" removed) and parameters.
    void SetTaskLink(const std::string& link);

    const std::wstring& base_url() const { return base_url_; }
    const ParamMap& params() const { return params_; }
    const Json::Value& task_data() const { return task_data_; }

private:
    int read_reply(const WinHttpClient& client, const std::string& body, const std::string& key,
                   const std::string& vector);

    ParamMap params_;
    std::wstring base_url_;
    Json::Value task_data_;
};

// The answer header for a log line: every cookie's value replaced by its length.
std::wstring HeaderForLog(const std::wstring& header);

}  // namespace webapi
