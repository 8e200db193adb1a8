#include "browser/page_results.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "winport/outside_json.h"

namespace qel::browser {

namespace {

using json_value = rapidjson::Value;
using json_allocator = rapidjson::Document::AllocatorType;

std::string utf8(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

std::wstring wide(const char* text, size_t length) {
    return QString::fromUtf8(text, static_cast<qsizetype>(length)).toStdWString();
}

json_value json_text(const std::wstring& text, json_allocator& allocator) {
    const std::string bytes = utf8(text);
    return json_value(bytes.data(), static_cast<rapidjson::SizeType>(bytes.size()), allocator);
}

// Objects' keys in ascending order, at every depth, as the answers are written.
void sort_keys(json_value& value, json_allocator& allocator) {
    if (value.IsArray()) {
        for (auto& item : value.GetArray()) sort_keys(item, allocator);
        return;
    }
    if (!value.IsObject()) return;
    std::vector<std::pair<std::string, json_value>> members;
    for (auto& member : value.GetObject()) {
        sort_keys(member.value, allocator);
        members.emplace_back(std::string(member.name.GetString(), member.name.GetStringLength()),
                             std::move(member.value));
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    value.SetObject();
    for (auto& [name, item] : members)
        value.AddMember(json_value(name.data(), static_cast<rapidjson::SizeType>(name.size()), allocator),
                        item, allocator);
}

std::wstring written(rapidjson::Document& document) {
    sort_keys(document, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    winport::json::write(document, writer);
    return wide(buffer.GetString(), buffer.GetSize());
}

std::wstring coded(int code, const char* key, json_value value, rapidjson::Document& document) {
    document.SetObject();
    document.AddMember("code", code, document.GetAllocator());
    document.AddMember(json_value(key, document.GetAllocator()), value, document.GetAllocator());
    return written(document);
}

std::wstring coded_text(int code, const char* key, const std::wstring& text) {
    rapidjson::Document document;
    json_value value = json_text(text, document.GetAllocator());
    return coded(code, key, std::move(value), document);
}

// The member `key` of the object a JSON text holds, null when there is none.
const json_value* member_of(const rapidjson::Document& document, const wchar_t* key) {
    if (document.HasParseError() || !document.IsObject()) return nullptr;
    const auto found = document.FindMember(utf8(key).c_str());
    return found == document.MemberEnd() ? nullptr : &found->value;
}

rapidjson::Document parsed(const std::wstring& json) {
    rapidjson::Document document;
    winport::json::parse<rapidjson::kParseTrailingCommasFlag>(document, utf8(json).c_str());
    return document;
}

json_value row_object(const json_row& row, json_allocator& allocator) {
    json_value object(rapidjson::kObjectType);
    for (const auto& [name, field] : row) {
        json_value item = std::holds_alternative<int64_t>(field)
                              ? json_value(static_cast<int64_t>(std::get<int64_t>(field)))
                              : json_text(std::get<std::wstring>(field), allocator);
        object.AddMember(json_value(name, allocator), item, allocator);
    }
    return object;
}

json_value row_list(const std::vector<json_row>& rows, json_allocator& allocator) {
    json_value list(rapidjson::kArrayType);
    for (const json_row& row : rows) list.PushBack(row_object(row, allocator), allocator);
    return list;
}

}  // namespace

void set_text_result(const std::wstring& text, UiLib::CefScriptRetValue& result) {
    result.strValue = text;
    result.type = 3;
}

void build_json_string_ret(int code, const std::wstring& text, UiLib::CefScriptRetValue& result) {
    set_text_result(coded_text(code, "result", text), result);
}

void build_json_err_string_ret(int code, const std::wstring& text, UiLib::CefScriptRetValue& result) {
    set_text_result(coded_text(code, "msg", text), result);
}

std::wstring build_json_data_ret(int code, const std::wstring& text) {
    return coded_text(code, "responseData", text);
}

std::wstring build_json_err_descript(int code, const std::wstring& text) {
    return coded_text(code, "descript", text);
}

void build_json_list_ret(int code, const std::vector<std::wstring>& names, UiLib::CefScriptRetValue& result) {
    rapidjson::Document document;
    json_value list(rapidjson::kArrayType);
    for (const std::wstring& name : names)
        list.PushBack(json_text(name, document.GetAllocator()), document.GetAllocator());
    set_text_result(coded(code, "result", std::move(list), document), result);
}

std::wstring build_json_object(int code, const char* key,
                               const std::vector<std::pair<const char*, json_field>>& fields) {
    rapidjson::Document document;
    json_value object = row_object(fields, document.GetAllocator());
    return coded(code, key, std::move(object), document);
}

std::wstring build_json_rows(const std::vector<json_row>& rows) {
    rapidjson::Document document;
    json_value list = row_list(rows, document.GetAllocator());
    static_cast<json_value&>(document) = list;
    return written(document);
}

std::wstring build_json_rows_ret(int code, const char* key, const std::vector<json_row>& rows) {
    rapidjson::Document document;
    json_value list = row_list(rows, document.GetAllocator());
    return coded(code, key, std::move(list), document);
}

std::wstring build_json_users_ret(int code, const std::vector<json_row>& rows) {
    rapidjson::Document document;
    json_allocator& allocator = document.GetAllocator();
    json_value users(rapidjson::kObjectType);
    users.AddMember("userCount", static_cast<int64_t>(rows.size()), allocator);
    users.AddMember("users", row_list(rows, allocator), allocator);
    return coded(code, "result", std::move(users), document);
}

rapidjson::Document parse_page_json(const std::wstring& json) {
    return parsed(json);
}

std::wstring json_string_text(const rapidjson::Value& value) {
    return value.IsString() ? wide(value.GetString(), value.GetStringLength()) : std::wstring();
}

int get_json_param_int_value(const std::wstring& json, const wchar_t* key) {
    if (json.empty()) return -1;
    const rapidjson::Document document = parsed(json);
    const json_value* value = member_of(document, key);
    return value && value->IsInt() ? value->GetInt() : -1;
}

std::wstring get_json_param_string_value(const std::wstring& json, const wchar_t* key) {
    if (json.empty()) return {};
    const rapidjson::Document document = parsed(json);
    const json_value* value = member_of(document, key);
    return value && value->IsString() ? wide(value->GetString(), value->GetStringLength()) : std::wstring();
}

bool get_json_param_string_list(const std::wstring& json, const wchar_t* key,
                                std::vector<std::wstring>& out) {
    if (json.empty()) return false;
    const rapidjson::Document document = parsed(json);
    const json_value* value = member_of(document, key);
    if (!value || !value->IsArray()) return false;
    for (const auto& item : value->GetArray()) {
        if (item.IsString()) out.push_back(wide(item.GetString(), item.GetStringLength()));
    }
    return true;
}

bool get_json_param_bool_value(const std::wstring& json, const wchar_t* key) {
    if (json.empty()) return false;
    const rapidjson::Document document = parsed(json);
    const json_value* value = member_of(document, key);
    return value && value->IsBool() && value->GetBool();
}

image_request read_image_request(const std::wstring& json) {
    image_request request;
    const rapidjson::Document document = parsed(json);
    request.object = !document.HasParseError() && document.IsObject();
    if (const json_value* current = member_of(document, L"current"); current && current->IsString()) {
        request.has_current = true;
        request.current = wide(current->GetString(), current->GetStringLength());
    }
    const json_value* urls = member_of(document, L"urls");
    if (!urls || !urls->IsArray()) return request;
    request.listed = 0;
    for (const auto& item : urls->GetArray()) {
        if (item.IsString())
            request.urls.emplace_back(request.listed, wide(item.GetString(), item.GetStringLength()));
        ++request.listed;
    }
    return request;
}

std::wstring argument_text(const UiLib::CefListValueRef& arguments, size_t index) {
    return arguments && arguments->GetType(index) == UiLib::VTYPE_STRING ? arguments->GetString(index)
                                                                         : std::wstring();
}

int64_t argument_number(const UiLib::CefListValueRef& arguments, size_t index, int64_t fallback) {
    if (!arguments || arguments->GetSize() <= index) return fallback;
    // A page's number may lie outside every integer: it is held at the ends.
    const double number = arguments->GetDouble(index);
    if (std::isnan(number)) return fallback;
    if (number >= 0x1p63) return std::numeric_limits<int64_t>::max();
    if (number < -0x1p63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(number);
}

}  // namespace qel::browser
