#pragma once

#include <cstdint>
#include <rapidjson/document.h>
#include <string>

// Reading members of the JSON bodies of chat messages, with the plug-in's rules for missing
// members and mismatched value types. Bodies are parsed as wide text.
namespace qel::talkpane {

using wjson_document = rapidjson::GenericDocument<rapidjson::UTF32<wchar_t>>;
using wjson_value = rapidjson::GenericValue<rapidjson::UTF32<wchar_t>>;

// Parses UTF-8 bytes or wide text; false when the text is not JSON or not an object.
bool parse_json_object(const std::string& utf8, wjson_document& out);
bool parse_json_object(const std::wstring& text, wjson_document& out);

// Missing 0; an integer its value; a string read as a base-10 long (0 without leading digits).
int32_t json_get_int(const wjson_value& object, const wchar_t* key);
// Missing 0; an integer its 64-bit value; anything else 0.
int64_t json_get_int64(const wjson_value& object, const wchar_t* key);
// Missing false; a boolean its value; an integer true when non-zero.
bool json_get_bool(const wjson_value& object, const wchar_t* key);
// Missing ""; a 32-bit integer "%d", a 64-bit one "%lld", a double "%.17f", a string its text.
std::wstring json_get_text(const wjson_value& object, const wchar_t* key);

// The value as compact JSON text.
std::wstring json_to_text(const wjson_value& value);

}  // namespace qel::talkpane
