#pragma once

#include <cstdint>
#include <rapidjson/document.h>
#include <string>

namespace qel::meetroom {

// Reading the members of the JSON texts other programs write (room subjects, directory replies):
// a member that is missing or of another type gives the default.
const rapidjson::Value* json_member(const rapidjson::Value& object, const char* key);
// A string member as wide text (from UTF-8); empty otherwise.
std::wstring json_text(const rapidjson::Value& object, const char* key);
// An integer member that fits int32; `fallback` otherwise.
int32_t json_int(const rapidjson::Value& object, const char* key, int32_t fallback);
// Any number member as a double; 0 otherwise.
double json_number(const rapidjson::Value& object, const char* key);

}  // namespace qel::meetroom
