/*
 * Looks up one member of a JSON object and converts it; the typed readers share that lookup, so a
 * missing member, a mistyped one and a value that is no object end in the same default.
 */
#include "json_fields.h"

#include "framework/text.h"

namespace qel::meetroom {

const rapidjson::Value* json_member(const rapidjson::Value& object, const char* key) {
    // FindMember requires an object, and a parsed text may as well be an array or a bare number.
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::wstring json_text(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = json_member(object, key);
    return value && value->IsString()
               ? kx::utility::utf8_to_wide(std::string(value->GetString(), value->GetStringLength()))
               : std::wstring();
}

int32_t json_int(const rapidjson::Value& object, const char* key, int32_t fallback) {
    const rapidjson::Value* value = json_member(object, key);
    // IsInt refuses 3.0 and 3000000000 alike, so both give the fallback.
    return value && value->IsInt() ? value->GetInt() : fallback;
}

double json_number(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = json_member(object, key);
    return value && value->IsNumber() ? value->GetDouble() : 0;
}

}  // namespace qel::meetroom
