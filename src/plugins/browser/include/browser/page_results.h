#pragma once

#include <cstdint>
#include <rapidjson/document.h>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "qel_browser/cef_list_value.h"

// The page functions' answers and argument readers. Answers are JSON texts written compact with
// their keys in ascending order ("code" first); texts are JSON strings, never nested values.
namespace qel::browser {

// {"code":code,"result":text} into the result record (a text).
void build_json_string_ret(int code, const std::wstring& text, UiLib::CefScriptRetValue& result);
// {"code":code,"msg":text} into the result record.
void build_json_err_string_ret(int code, const std::wstring& text, UiLib::CefScriptRetValue& result);
// {"code":code,"responseData":text}.
std::wstring build_json_data_ret(int code, const std::wstring& text);
// {"code":code,"descript":text}.
std::wstring build_json_err_descript(int code, const std::wstring& text);
// {"code":code,"result":[names...]} into the result record.
void build_json_list_ret(int code, const std::vector<std::wstring>& names, UiLib::CefScriptRetValue& result);
// The text itself into the result record.
void set_text_result(const std::wstring& text, UiLib::CefScriptRetValue& result);

// {"code":code,key:{fields...}}: a nested object of numbers and texts.
using json_field = std::variant<int64_t, std::wstring>;
std::wstring build_json_object(int code, const char* key,
                               const std::vector<std::pair<const char*, json_field>>& fields);

// One object of numbers and texts in a list answer.
using json_row = std::vector<std::pair<const char*, json_field>>;
// [rows...]
std::wstring build_json_rows(const std::vector<json_row>& rows);
// {"code":code,key:[rows...]}
std::wstring build_json_rows_ret(int code, const char* key, const std::vector<json_row>& rows);
// {"code":code,"result":{"userCount":rows,"users":[rows...]}}
std::wstring build_json_users_ret(int code, const std::vector<json_row>& rows);

// A page's JSON argument parsed as the page functions read it (trailing commas allowed), and the
// text of a JSON string value.
rapidjson::Document parse_page_json(const std::wstring& json);
std::wstring json_string_text(const rapidjson::Value& value);

// The value of `key` of a JSON object text (trailing commas allowed) when it has exactly the
// wanted type: an integer (7, not "7" nor 7.0), else -1; a string, else the empty text.
int get_json_param_int_value(const std::wstring& json, const wchar_t* key);
std::wstring get_json_param_string_value(const std::wstring& json, const wchar_t* key);
// A boolean `key`, else false.
bool get_json_param_bool_value(const std::wstring& json, const wchar_t* key);
// The strings of the list `key` of a JSON object text, in order (other elements skipped); false
// when the text is no object or `key` no list.
bool get_json_param_string_list(const std::wstring& json, const wchar_t* key, std::vector<std::wstring>& out);

// A page's request for the image viewer: whether the text is a JSON object (trailing commas
// allowed), "current" when it is a string, and the strings of the list "urls" with their index in
// it (other elements skipped, keeping their index); `listed` counts every element of "urls", -1
// when it is no list.
struct image_request {
    bool object = false;
    bool has_current = false;
    std::wstring current;
    int listed = -1;
    std::vector<std::pair<int, std::wstring>> urls;
};
image_request read_image_request(const std::wstring& json);
// Argument `index` of a page call when it is a text, else the empty text.
std::wstring argument_text(const UiLib::CefListValueRef& arguments, size_t index);
// Argument `index` when the call has it (a number, taken whole), else `fallback`.
int64_t argument_number(const UiLib::CefListValueRef& arguments, size_t index, int64_t fallback);

}  // namespace qel::browser
