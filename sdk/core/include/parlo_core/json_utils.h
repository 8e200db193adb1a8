#pragma once

#include <cstdint>
#include <rapidjson/document.h>
#include <string>

namespace parlo::common {

// Reads one named member of a JSON object; a missing member (or one of another JSON type, or an
// argument that is not an object) gives the default and a log line.
class JSONUtils {
public:
    virtual ~JSONUtils() = default;

    static int GetInt(const rapidjson::Value& obj, const char* name, int defaultValue);
    static unsigned int GetUint(const rapidjson::Value& obj, const char* name, unsigned int defaultValue);
    static std::int64_t GetInt64(const rapidjson::Value& obj, const char* name, std::int64_t defaultValue);
    static std::uint64_t GetUint64(const rapidjson::Value& obj, const char* name, std::uint64_t defaultValue);
    static float GetFloat(const rapidjson::Value& obj, const char* name, float defaultValue);
    static double GetDuble(const rapidjson::Value& obj, const char* name, float defaultValue);
    static std::string GetString(const rapidjson::Value& obj, const char* name, const char* defaultValue);
};

// The 64-bit integer form of a JSON number: integers as they are (above INT64_MAX wrapping),
// floating numbers truncated toward zero and held within the 64-bit range. False for a non-number.
bool jsonInteger64(const rapidjson::Value& value, std::int64_t& out);

}  // namespace parlo::common
