#include "json_text.h"

#include <cstdio>

namespace loopback {

std::string json_string(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            (quoted += '\\') += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string json_member(const char* name, std::int64_t value) {
    return json_string(name) + ":" + std::to_string(value);
}

std::string json_member(const char* name, const std::string& value) {
    return json_string(name) + ":" + json_string(value);
}

std::string change_notice_json(const char* biz_type, const std::string& event_code, std::uint64_t sent_ms,
                               const std::string& data_members) {
    return "{" + json_member("msgType", 0) + "," + json_member("bizTypeCode", biz_type) + "," +
           json_member("eventCode", event_code) + "," + json_member("syncType", 0) + "," +
           json_member("sendTime", static_cast<std::int64_t>(sent_ms)) + ",\"data\":{" + data_members + "}}";
}

}  // namespace loopback
