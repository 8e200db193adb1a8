/*
 * Reads the JSON texts of a notice into plain structs: form rows, rich lines, links and
 * multi-image items. The parse functions go through json_array, which converts the text to UTF-8,
 * parses it and insists on an array. They return nullopt when that fails, and otherwise a list
 * without the elements that lack a needed member. Pictures and children of the multi-image text
 * are matched by their place in the array, which child_of_picture looks up.
 */
#include "homeview/notice_fields.h"

#include <rapidjson/document.h>

#include "framework/text.h"
#include "interface/log_interface.h"
#include "winport/outside_json.h"

namespace qel::homeview {

namespace {

// Without recursion: a text nested as deep as a packet allows would end the stack.
void parse(rapidjson::Document& document, const std::string& utf8) {
    winport::json::parse(document, utf8.c_str(), utf8.size());
}

// The field's JSON array, or null (logged) when the text is none. Notice texts are private
// content: the lines give their length.
const rapidjson::Value* json_array(rapidjson::Document& document, const std::wstring& text,
                                   const wchar_t* owner, const wchar_t* field) {
    // The UTF-8 text is a temporary that ends with this statement, while the values read later
    // live in the caller's `document`.
    parse(document, kx::utility::wide_to_utf8(text));
    if (document.HasParseError()) {
        QEL_LOG_ERROR(L"%ls::Display json.parse failed, %ls length=%zu", owner, field, text.size());
        return nullptr;
    }
    if (!document.IsArray()) {
        QEL_LOG_ERROR(L"%ls::Display json.parse is no array, %ls length=%zu", owner, field, text.size());
        return nullptr;
    }
    // The result points at the caller's `document`, so it holds only as long as that does. This is
    // why each parse function declares its own document before calling.
    return &document;
}

// Without `out` this is a mere check that the member exists and is a string. On false `out` is
// left untouched.
bool string_member(const rapidjson::Value& object, const char* name, std::wstring* out = nullptr) {
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsString()) return false;
    // Taking the length along keeps a text that has a null character inside it whole.
    if (out)
        *out =
            kx::utility::utf8_to_wide(std::string(found->value.GetString(), found->value.GetStringLength()));
    return true;
}

}  // namespace

// nullopt means the text was no JSON array; an empty vector means it was one without a usable row.
// Callers can tell the two apart.
std::optional<std::vector<form_row>> parse_form(const std::wstring& text, const wchar_t* owner) {
    rapidjson::Document document;
    const rapidjson::Value* rows = json_array(document, text, owner, L"form");
    if (!rows) return std::nullopt;
    std::vector<form_row> found;
    for (const rapidjson::Value& element : rows->GetArray()) {
        form_row row;
        // A row counts only with both strings. When the value is missing, the name already read is
        // dropped with the local `row`.
        if (element.IsObject() && string_member(element, "name", &row.name) &&
            string_member(element, "value", &row.value))
            found.push_back(std::move(row));
    }
    return found;
}

// A line needs text, alignment and a complete font object; an element short of any of these is
// passed over without a log line, and the others still appear.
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
        // Any alignment other than exactly "center" leaves the line uncentred.
        line.centred = align == L"center";
        found.push_back(std::move(line));
    }
    return found;
}

// With `skip_empty_url` a link whose address is empty is left out of the rows; without it such a
// row stays, with its title and an empty address.
std::optional<link_rows> parse_detail_link(const std::wstring& text, bool skip_empty_url,
                                           const wchar_t* owner) {
    rapidjson::Document document;
    const rapidjson::Value* links = json_array(document, text, owner, L"detailLink");
    if (!links) return std::nullopt;
    link_rows found;
    bool first = true;
    for (const rapidjson::Value& element : links->GetArray()) {
        link_row row;
        const bool accepted = element.IsObject() && string_member(element, "desc", &row.title) &&
                              string_member(element, "pcLinkUrl", &row.url) &&
                              !(skip_empty_url && row.url.empty());
        if (accepted) {
            // Only the array's own first element gives the content block its target.
            if (first) found.block_link = row.url;
            // The row is moved from here, so block_link has to be copied before this.
            found.rows.push_back(std::move(row));
        }
        // Cleared for a rejected element too: if the first one is unusable, block_link stays empty
        // even when the second is accepted.
        first = false;
    }
    return found;
}

std::optional<std::vector<multi_child>> parse_multi_content(const std::wstring& text) {
    rapidjson::Document document;
    const rapidjson::Value* items = json_array(document, text, L"BusiNoticeItemMultiImage", L"multiContent");
    if (!items) return std::nullopt;
    std::vector<multi_child> found;
    int position = 0;
    for (const rapidjson::Value& element : items->GetArray()) {
        // Counts every element, also those skipped below, so the number is the 1-based place in
        // the array. If the second of three has no imageUrl, the children get 1 and 3.
        ++position;
        multi_child child;
        if (!element.IsObject() || !string_member(element, "pcLinkUrl", &child.url) ||
            !string_member(element, "imageUrl", &child.image_url))
            continue;
        // Checked last, so the missing title is logged only for an element that has both
        // addresses.
        if (!string_member(element, "subject", &child.title)) {
            QEL_LOG_ERROR(L"BusiNoticeItemMultiImage::AddLinkItem title is null!");
            continue;
        }
        child.position = position;
        found.push_back(std::move(child));
    }
    return found;
}

// Asks less than parse_multi_content: an element with an imageUrl alone is listed, although it
// makes no child. A position from here may therefore have no match in child_of_picture.
std::vector<std::pair<int, std::wstring>> multi_content_pictures(const std::wstring& text) {
    std::vector<std::pair<int, std::wstring>> found;
    rapidjson::Document document;
    parse(document, kx::utility::wide_to_utf8(text));
    if (document.HasParseError()) {
        QEL_LOG_INFO(L"dlg_busi_notice_panel::download() json.parse failed, multiContent length=%zu", text.size());
        return found;
    }
    if (!document.IsArray()) return found;
    int position = 0;
    for (const rapidjson::Value& element : document.GetArray()) {
        // Has to count just as parse_multi_content does, skipped elements included, or pictures
        // would land on the wrong child.
        ++position;
        std::wstring url;
        if (element.IsObject() && string_member(element, "imageUrl", &url)) found.emplace_back(position, url);
    }
    return found;
}

// Searches by the stored position, since gaps make it differ from the vector index. The pointer
// leads into `children` and ends with it or with a change of the vector; an index below 1 or
// without a child gives null.
const multi_child* child_of_picture(const std::vector<multi_child>& children, int index) {
    for (const multi_child& child : children)
        if (index >= 1 && child.position == index) return &child;
    return nullptr;
}

// Sizes 0, 1 and 2 each have a plain index and a bold one right after it: size 1 gives 13, or 14
// when bold. Any other size gives 10, bold or not.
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

// 0 and negative counts give an empty text, 99 gives "99", and 100 or more gives "99+".
std::wstring attachment_count_text(int count) {
    if (count < 1) return {};
    return count < 100 ? std::to_wstring(count) : std::wstring(L"99+");
}

}  // namespace qel::homeview
