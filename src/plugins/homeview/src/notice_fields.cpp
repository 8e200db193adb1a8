#include "homeview/notice_fields.h"

#include <rapidjson/document.h>

#include "framework/text.h"
#include "interface/log_interface.h"

namespace qel::homeview {

namespace {

// The field's JSON array, or null (logged) when the text is none. Notice texts are private
// content: the lines give their length.
const rapidjson::Value* json_array(rapidjson::Document& document, const std::wstring& text,
                                   const wchar_t* owner, const wchar_t* field) {
    const std::string utf8 = kx::utility::wide_to_utf8(text);
    document.Parse(utf8.c_str(), utf8.size());
    if (document.HasParseError()) {
        QEL_LOG_ERROR(L"%ls::Display parse %ls failed, length=%zu", owner, field, text.size());
        return nullptr;
    }
    if (!document.IsArray()) {
        QEL_LOG_ERROR(L"%ls::Display %ls is not an array, length=%zu", owner, field, text.size());
        return nullptr;
    }
    return &document;
}

bool string_member(const rapidjson::Value& object, const char* name, std::wstring* out = nullptr) {
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsString()) return false;
    if (out)
        *out =
            kx::utility::utf8_to_wide(std::string(found->value.GetString(), found->value.GetStringLength()));
    return true;
}

}  // namespace

std::optional<std::vector<form_row>> parse_form(const std::wstring& text, const wchar_t* owner) {
    rapidjson::Document document;
    const rapidjson::Value* rows = json_array(document, text, owner, L"form");
    if (!rows) return std::nullopt;
    std::vector<form_row> found;
    for (const rapidjson::Value& element : rows->GetArray()) {
        form_row row;
        if (element.IsObject() && string_member(element, "name", &row.name) &&
            string_member(element, "value", &row.value))
            found.push_back(std::move(row));
    }
    return found;
}

std::optional<std::vector<rich_line>> parse_rich(const std::wstring& text, const wchar_t* owner) {
    rapidjson::Document document;
    const rapidjson::Value* lines = json_array(document, text, owner, L"rich");
    if (!lines) return std::nullopt;
    std::vector<rich_line> found;
    for (const rapidjson::Value& element : lines->GetArray()) {
        if (!element.IsObject()) continue;
        rich_line line;
        std::wstring align;
        if (!string_member(element, "text", &line.text) || !string_member(element, "align", &align)) continue;
        const auto font = element.FindMember("font");
        if (font == element.MemberEnd() || !font->value.IsObject()) continue;
        const auto size = font->value.FindMember("fontSize");
        const auto weight = font->value.FindMember("fontWeight");
        // The colour must be there although lines keep the card's own colour.
        if (size == font->value.MemberEnd() || !size->value.IsInt() || weight == font->value.MemberEnd() ||
            !weight->value.IsBool() || !string_member(font->value, "fontColor"))
            continue;
        line.font = rich_font_index(size->value.GetInt(), weight->value.GetBool());
        line.centred = align == L"center";
        found.push_back(std::move(line));
    }
    return found;
}

int rich_font_index(int font_size, bool bold) {
    switch (font_size) {
        case 0:
            return bold ? 16 : 15;
        case 1:
            return bold ? 14 : 13;
        case 2:
            return bold ? 12 : 11;
        default:
            return 10;
    }
}

std::wstring attachment_count_text(int count) {
    if (count < 1) return {};
    return count < 100 ? std::to_wstring(count) : std::wstring(L"99+");
}

}  // namespace qel::homeview
