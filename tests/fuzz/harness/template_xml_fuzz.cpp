// The readers of XML and templates from outside. The first byte picks the reader; the rest is the
// text as it arrives (UTF-8):
// - an event template with its data (the data, a NUL, the template), rendered as the notice
//   worker renders it (mustache over the JSON data, the XML depth guard, TinyXML), the rendered
//   text then read into a tips item's pieces as the chat view reads it;
// - a contact's extended content (the guard, TinyXML), whose fields written back read the same;
// - the XML depth guard against the tree it guards: wherever it lets a text through, TinyXML's
//   tree is no deeper than its limit (a small one here, so that TinyXML's own recursion stays far
//   from the stack's end).

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "framework/text.h"
#include "winport/xml_depth.h"
#include "recstore/contact_ex_op.h"
#include "statebank/common_data_mgr_impl.h"
#include "talkpane/richtext/tip_pieces.h"

namespace {

enum reader : uint8_t { event_template, contact_content, depth_guard, reader_count };

void render_event_template(const std::string& input) {
    const size_t split = input.find('\0');
    const std::string data = input.substr(0, split);
    const std::string format = split == std::string::npos ? std::string() : input.substr(split + 1);
    static statebank::common_data_mgr_impl manager(nullptr, L"");
    std::wstring rendered;
    std::wstring plain;
    if (manager.render_event_template(qel::kx::utility::utf8_to_wide(data).c_str(),
                                      qel::kx::utility::utf8_to_wide(format).c_str(), rendered, plain))
        UiLib::RichUI::read_tip_pieces(rendered, L"12");
}

// TinyXML reads a text with its runs of white space made one space and its ends trimmed (a
// byte-order mark, U+FEFF, U+FFFE or U+FFFF, counting as white space at its start), and
// the content's writer leaves white space as it is: a field's value read back is compared in
// that form (a value whose white space the writer does not keep is a known shortfall of the
// content's format, docs/recstore.md).
std::wstring condensed(const std::wstring& text) {
    std::wstring out;
    bool space = false;
    for (const wchar_t c : text) {
        if (c < 0x80 && std::isspace(static_cast<int>(c))) {
            space = !out.empty();
            continue;
        }
        if (out.empty() && (c == 0xFEFF || c == 0xFFFE || c == 0xFFFF)) continue;
        if (space) out += L' ';
        space = false;
        out += c;
    }
    return out;
}

void read_contact_content(const std::string& input) {
    qel::data::contact_info_ex_impl contact;
    contact.set_content(qel::kx::utility::utf8_to_wide(input).c_str());
    if (!contact.parse_content()) return;
    // The field names are the root's children's, read from the text parse_content read (the
    // content's own UTF-8, which the guard let through): TinyXML steps past the end of a text that
    // ends inside a UTF-8 sequence, so it is never handed the input's raw bytes.
    TiXmlDocument document;
    document.Parse(qel::kx::utility::wide_to_utf8(contact.content->c_str()).c_str(), nullptr, TIXML_ENCODING_UTF8);
    std::map<std::wstring, std::wstring> first;
    if (const TiXmlElement* root = document.FirstChildElement())
        for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const std::wstring field = qel::kx::utility::utf8_to_wide(child->Value());
            if (const wchar_t* value = contact.get_field(field.c_str())) first.emplace(field, value);
        }
    contact.to_xml();
    qel::data::contact_info_ex_impl again;
    again.set_content(contact.content->c_str());
    if (!again.parse_content()) __builtin_trap();
    for (const auto& [field, value] : first) {
        const wchar_t* read = again.get_field(field.c_str());
        if (!read || condensed(value) != condensed(read)) __builtin_trap();
    }
}

// The depth of the deepest element under `node`, walked without recursion.
size_t tree_depth(const TiXmlNode& top) {
    size_t deepest = 0;
    std::vector<std::pair<const TiXmlNode*, size_t>> pending{{&top, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            const size_t child_depth = child->ToElement() ? depth + 1 : depth;
            if (child_depth > deepest) deepest = child_depth;
            pending.emplace_back(child, child_depth);
        }
    }
    return deepest;
}

// The readers hand TinyXML their text's own UTF-8 (converted from wide text), never raw bytes.
void check_depth_guard(const std::string& raw) {
    constexpr size_t limit = 8;
    const std::string input = qel::kx::utility::wide_to_utf8(qel::kx::utility::utf8_to_wide(raw));
    if (!winport::xml::nesting_within(input, limit)) return;
    TiXmlDocument document;
    document.Parse(input.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (tree_depth(document) > limit) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % reader_count) {
        case event_template:
            render_event_template(text);
            break;
        case contact_content:
            read_contact_content(text);
            break;
        case depth_guard:
            check_depth_guard(text);
            break;
    }
    return 0;
}
