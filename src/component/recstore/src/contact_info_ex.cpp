#include <tinyxml.h>

#include "framework/text.h"
#include "framework/xml.h"
#include "recstore/contact_ex_op.h"
#include "recstore/sql_helpers.h"

namespace qel::data {

contact_info_ex_impl::contact_info_ex_impl() {
    content = &content_text_;
}

const wchar_t* contact_info_ex_impl::name() {
    return kx::recstore_names::icontact_info_ex;
}

bool contact_info_ex_impl::parse_content() {
    // A caller's content or a row read back may hold any text: one nested too deep for TinyXML's
    // recursion fails.
    TiXmlDocument document;
    if (!qel::xml::parse_outside(document, std::wstring_view(content->c_str()))) return false;
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) return false;
    fields_.clear();
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* text = child->GetText();
        std::wstring field = kx::utility::utf8_to_wide(child->Value() ? child->Value() : "");
        std::wstring value = kx::utility::utf8_to_wide(text ? text : "");
        // The first element of a name wins.
        if (!field.empty() && !value.empty()) fields_.emplace(std::move(field), std::move(value));
    }
    return true;
}

void contact_info_ex_impl::to_xml() {
    // Only '&', '<' and '>' are escaped, so a text with quotes stays searchable as it was written.
    std::wstring document = L"<content>";
    for (const auto& [field, value] : fields_) {
        std::wstring text = value;
        replace_all(text, L"&", L"&amp;");
        replace_all(text, L"<", L"&lt;");
        replace_all(text, L">", L"&gt;");
        document += L"<" + field + L">" + text + L"</" + field + L">";
    }
    content->assign((document + L"</content>").c_str());
}

bool contact_info_ex_impl::is_empty() {
    return fields_.empty();
}

void contact_info_ex_impl::set_content(const wchar_t* text) {
    if (text) content->assign(text);
}

const wchar_t* contact_info_ex_impl::get_field(const wchar_t* field) {
    const auto found = field ? fields_.find(field) : fields_.end();
    return found == fields_.end() ? L"" : found->second.c_str();
}

void contact_info_ex_impl::set_field(const wchar_t* field, const wchar_t* value, bool append,
                                     wchar_t separator) {
    if (!field || !value) return;
    const auto found = fields_.find(field);
    if (found == fields_.end()) {
        if (*value) fields_.emplace(field, value);
    } else if (*value) {
        found->second = append ? found->second + separator + value : std::wstring(value);
    } else if (!append) {
        fields_.erase(found);
    }
}

}  // namespace qel::data
