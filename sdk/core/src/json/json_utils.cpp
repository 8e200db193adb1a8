#include "parlo_core/json_utils.h"

#include <cmath>
#include <limits>

#include "parlo_core/log.h"

namespace parlo::common {
namespace {

// The member `name` of `obj` when present and accepted by `isExpected`; else logs and gives null.
template <class Test>
const rapidjson::Value* member(const char* function, const rapidjson::Value& obj, const char* name,
                               Test isExpected) {
    const char* shown = name ? name : "(null)";
    if (!obj.IsObject() || !name || !obj.HasMember(name)) {
        PARLO_LOG_AS(log::error, function) << " fieldName=" << shown << ","
                                           << " not exists!!";
        return nullptr;
    }
    const rapidjson::Value& value = obj[name];
    if (!isExpected(value)) {
        PARLO_LOG_AS(log::error, function) << " fieldName=" << shown << ","
                                           << " type mismatch!!";
        return nullptr;
    }
    return &value;
}

bool isNumber(const rapidjson::Value& value) {
    return value.IsNumber();
}

template <class T>
T integerMember(const char* function, const rapidjson::Value& obj, const char* name, T defaultValue) {
    const rapidjson::Value* value = member(function, obj, name, isNumber);
    if (!value) return defaultValue;
    if (std::is_unsigned_v<T> && value->IsUint64()) return static_cast<T>(value->GetUint64());
    std::int64_t integer = 0;
    jsonInteger64(*value, integer);
    return static_cast<T>(integer);
}

}  // namespace

bool jsonInteger64(const rapidjson::Value& value, std::int64_t& out) {
    if (value.IsInt64())
        out = value.GetInt64();
    else if (value.IsUint64())
        out = static_cast<std::int64_t>(value.GetUint64());
    else if (value.IsNumber()) {
        const double number = value.GetDouble();
        constexpr double limit = 9223372036854775807.0;
        out = std::isnan(number) ? 0
              : number >= limit  ? std::numeric_limits<std::int64_t>::max()
              : number <= -limit ? std::numeric_limits<std::int64_t>::min()
                                 : static_cast<std::int64_t>(number);
    } else
        return false;
    return true;
}

int JSONUtils::GetInt(const rapidjson::Value& obj, const char* name, int defaultValue) {
    return integerMember("parlo::common::JSONUtils::GetInt", obj, name, defaultValue);
}

unsigned int JSONUtils::GetUint(const rapidjson::Value& obj, const char* name, unsigned int defaultValue) {
    return integerMember("parlo::common::JSONUtils::GetUint", obj, name, defaultValue);
}

std::int64_t JSONUtils::GetInt64(const rapidjson::Value& obj, const char* name, std::int64_t defaultValue) {
    return integerMember("parlo::common::JSONUtils::GetInt64", obj, name, defaultValue);
}

std::uint64_t JSONUtils::GetUint64(const rapidjson::Value& obj, const char* name,
                                   std::uint64_t defaultValue) {
    return integerMember("parlo::common::JSONUtils::GetUint64", obj, name, defaultValue);
}

float JSONUtils::GetFloat(const rapidjson::Value& obj, const char* name, float defaultValue) {
    const rapidjson::Value* value = member("parlo::common::JSONUtils::GetFloat", obj, name, isNumber);
    return value ? static_cast<float>(value->GetDouble()) : defaultValue;
}

double JSONUtils::GetDuble(const rapidjson::Value& obj, const char* name, float defaultValue) {
    const rapidjson::Value* value = member("parlo::common::JSONUtils::GetDuble", obj, name, isNumber);
    return value ? value->GetDouble() : defaultValue;
}

std::string JSONUtils::GetString(const rapidjson::Value& obj, const char* name, const char* defaultValue) {
    const rapidjson::Value* value = member("parlo::common::JSONUtils::GetString", obj, name,
                                           [](const rapidjson::Value& v) { return v.IsString(); });
    if (value) return value->GetString();
    return defaultValue ? defaultValue : "";
}

}  // namespace parlo::common
