#pragma once

#include <string>
#include <string_view>
#include <tinyxml.h>

// Wide-text faces of TinyXML, which works on UTF-8: names and texts are converted on the way in,
// values on the way out (a leading U+FEFF dropped). File paths are UTF-8.

class tinyxml_document_w : public TiXmlDocument {
public:
    using TiXmlDocument::LoadFile;
    using TiXmlDocument::Parse;
    using TiXmlDocument::SaveFile;

    // True when the file was opened and parsed; callers also test Error().
    bool LoadFile(const wchar_t* path, TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN);
    // Prints the document into a temporary file beside `path` and renames it into place, preceded
    // by the UTF-8 byte-order mark when the document was loaded with one.
    bool SaveFile(const wchar_t* path) const;
    // True when TinyXML's parse stopped inside or at the end of the text.
    virtual bool Parse(const wchar_t* text, TiXmlParsingData* data = nullptr,
                       TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN);
};

class tinyxml_text_w : public TiXmlText {
public:
    explicit tinyxml_text_w(const wchar_t* text);

    using TiXmlText::Parse;
    virtual bool Parse(const wchar_t* text, TiXmlParsingData* data = nullptr,
                       TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN);
};

// A non-owning wide face of any TinyXML element (or of none: test with the bool conversion).
// TinyXML creates the elements it parses itself, so the wide operations live in this view rather
// than in a derived element class.
class tinyxml_element_w {
public:
    tinyxml_element_w(TiXmlElement* element = nullptr) : element_(element) {}

    // A new element for building documents; it belongs to the caller until linked into a parent.
    static tinyxml_element_w create(const wchar_t* name);

    explicit operator bool() const { return element_ != nullptr; }
    TiXmlElement* get() const { return element_; }
    TiXmlElement* operator->() const { return element_; }

    // Empty when the attribute is absent.
    std::wstring Attribute(const wchar_t* name) const;
    tinyxml_element_w FirstChildElement(const wchar_t* name) const;
    tinyxml_element_w FirstChildElement() const;
    tinyxml_element_w NextSiblingElement(const wchar_t* name) const;
    // The text of the first child when that child is a text node; empty otherwise.
    std::wstring GetText() const;
    std::wstring Value() const;

private:
    TiXmlElement* element_;
};

namespace qel::xml {

// The one way XML from outside (the service, peers, a server's template) reaches TinyXML: read as
// UTF-8, and refused without a parse when TinyXML would nest deeper than the depth guard allows
// (winport/xml_depth.h). True when the text parsed without error.
bool parse_outside(TiXmlDocument& document, std::string_view utf8);
bool parse_outside(TiXmlDocument& document, std::wstring_view text);

}  // namespace qel::xml
