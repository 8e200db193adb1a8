/*
 * Parses wide or UTF-8 text into JSON objects, reads single members leniently and writes values
 * back to text. The `json_get_*` readers share `member` and report no errors: a missing key, a
 * non-object or an unusable type gives 0, false or empty text. Callers thus cannot tell a missing
 * value from a real zero.
 */
#include "talkpane/json_read.h"

#include <cwchar>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "talkpane/util.h"
#include "winport/outside_json.h"

namespace qel::talkpane {

namespace {

const wjson_value* member(const wjson_value& object, const wchar_t* key) {
    // `FindMember` may be called only on an object, so this test lets the readers accept any
    // value.
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::wstring formatted(const wchar_t* format, auto value) {
    wchar_t buffer[400];
    // A negative result means failure or text too long for the buffer. The longest double, near
    // 1e308, takes 309 digits, a point, 17 decimals and a sign: 328 characters, which fit in 400.
    const int written = swprintf(buffer, sizeof buffer / sizeof buffer[0], format, value);
    return written < 0 ? std::wstring() : std::wstring(buffer, static_cast<size_t>(written));
}

}  // namespace

bool parse_json_object(const std::wstring& text, wjson_document& out) {
    // Without recursion: a text nested as deep as a packet allows would end the stack.
    winport::json::parse(out, text.c_str());
    // Valid JSON whose root is an array or a plain value is refused too.
    return !out.HasParseError() && out.IsObject();
}

bool parse_json_object(const std::string& utf8, wjson_document& out) {
    return parse_json_object(to_wide(utf8), out);
}

int32_t json_get_int(const wjson_value& object, const wchar_t* key) {
    const wjson_value* value = member(object, key);
    if (!value) return 0;
    if (value->IsInt()) return value->GetInt();
    // Numbers sent as text count as well: "12" gives 12, "12ab" also 12, "abc" 0. A JSON number
    // outside 32 bits, such as 3000000000, matches neither test and gives 0.
    if (value->IsString()) return static_cast<int32_t>(std::wcstol(value->GetString(), nullptr, 10));
    return 0;
}

int64_t json_get_int64(const wjson_value& object, const wchar_t* key) {
    const wjson_value* value = member(object, key);
    return value && value->IsInt64() ? value->GetInt64() : 0;
}

bool json_get_bool(const wjson_value& object, const wchar_t* key) {
    const wjson_value* value = member(object, key);
    if (!value) return false;
    if (value->IsBool()) return value->GetBool();
    // Integers count as flags, with nonzero as true; the text "true" gives false.
    if (value->IsInt64()) return value->GetInt64() != 0;
    return false;
}

std::wstring json_get_text(const wjson_value& object, const wchar_t* key) {
    const wjson_value* value = member(object, key);
    if (!value) return {};
    if (value->IsString()) return std::wstring(value->GetString(), value->GetStringLength());
    // `IsInt` is tested before `IsInt64` because a small integer satisfies both, and each format
    // needs its own argument width. A double keeps 17 decimals: 1.5 becomes "1.50000000000000000".
    if (value->IsInt()) return formatted(L"%d", value->GetInt());
    if (value->IsInt64()) return formatted(L"%lld", static_cast<long long>(value->GetInt64()));
    if (value->IsDouble()) return formatted(L"%.17f", value->GetDouble());
    return {};
}

std::wstring json_to_text(const wjson_value& value) {
    rapidjson::GenericStringBuffer<rapidjson::UTF32<wchar_t>> buffer;
    rapidjson::Writer<decltype(buffer), rapidjson::UTF32<wchar_t>, rapidjson::UTF32<wchar_t>> writer(buffer);
    // Without recursion, as it was read: the value may be nested as deep as a packet allows.
    winport::json::write(value, writer);
    // `GetSize` counts bytes, while the string constructor wants characters.
    return std::wstring(buffer.GetString(), buffer.GetSize() / sizeof(wchar_t));
}

}  // namespace qel::talkpane
