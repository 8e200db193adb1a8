#pragma once

#include <cstdint>
#include <string>

namespace loopback {

// `text` as a JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string json_string(const std::string& text);

// One member of a JSON object: the quoted name, ":" and the value (a number as it stands, a text
// as a JSON string).
std::string json_member(const char* name, std::int64_t value);
std::string json_member(const char* name, const std::string& value);

// A change notice as the clients' change sync reads it: {"msgType":0,"bizTypeCode":..,
// "eventCode":..,"syncType":0,"sendTime":<ms>,"data":{<data_members>}}.
std::string change_notice_json(const char* biz_type, const std::string& event_code, std::uint64_t sent_ms,
                               const std::string& data_members);

}  // namespace loopback
