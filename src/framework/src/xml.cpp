#include "framework/xml.h"

#include <cstdio>
#include <memory>
#include <string>

#include "framework/text.h"
#include "winport/xml_depth.h"

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

bool tinyxml_document_w::LoadFile(const wchar_t* path, TiXmlEncoding encoding) {
    return TiXmlDocument::LoadFile(wide_to_utf8(path).c_str(), encoding);
}

bool tinyxml_document_w::SaveFile(const wchar_t* path) const {
    const std::string target = wide_to_utf8(path);
    const std::string temporary = target + ".tmp";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    const bool written = TiXmlDocument::SaveFile(file.get()) && std::fflush(file.get()) == 0;
    file.reset();
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool tinyxml_document_w::Parse(const wchar_t* text, TiXmlParsingData* data, TiXmlEncoding encoding) {
    return TiXmlDocument::Parse(wide_to_utf8(text).c_str(), data, encoding) != nullptr;
}

tinyxml_text_w::tinyxml_text_w(const wchar_t* text) : TiXmlText(wide_to_utf8(text).c_str()) {}

bool tinyxml_text_w::Parse(const wchar_t* text, TiXmlParsingData* data, TiXmlEncoding encoding) {
    const std::string utf8 = wide_to_utf8(text);
    // TinyXML's text node asserts on an empty text rather than refusing it.
    if (utf8.empty()) return false;
    return TiXmlText::Parse(utf8.c_str(), data, encoding) != nullptr;
}

tinyxml_element_w tinyxml_element_w::create(const wchar_t* name) {
    return tinyxml_element_w(new TiXmlElement(wide_to_utf8(name).c_str()));
}

std::wstring tinyxml_element_w::Attribute(const wchar_t* name) const {
    return utf8_to_wide(element_->Attribute(wide_to_utf8(name).c_str()));
}

tinyxml_element_w tinyxml_element_w::FirstChildElement(const wchar_t* name) const {
    return element_->FirstChildElement(wide_to_utf8(name).c_str());
}

tinyxml_element_w tinyxml_element_w::FirstChildElement() const {
    return element_->FirstChildElement();
}

tinyxml_element_w tinyxml_element_w::NextSiblingElement(const wchar_t* name) const {
    return element_->NextSiblingElement(wide_to_utf8(name).c_str());
}

std::wstring tinyxml_element_w::GetText() const {
    return utf8_to_wide(element_->GetText());
}

std::wstring tinyxml_element_w::Value() const {
    return utf8_to_wide(element_->Value());
}

namespace qel::xml {
namespace {

// Whole UTF-8 sequences only: TinyXML's UTF-8 reading takes a lead byte's length on trust and reads
// past the text's end when a sequence is cut there.
bool whole_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

}  // namespace

bool parse_outside(TiXmlDocument& document, std::string_view utf8) {
    const std::string text(utf8.substr(0, utf8.find('\0')));
    if (!whole_utf8(text) || !winport::xml::nesting_within(text)) return false;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !document.Error();
}

bool parse_outside(TiXmlDocument& document, std::wstring_view text) {
    return parse_outside(document, wide_to_utf8(std::wstring(text.substr(0, text.find(L'\0')))));
}

}  // namespace qel::xml
