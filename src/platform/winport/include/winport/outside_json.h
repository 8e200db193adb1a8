#pragma once

#include <cstddef>
#include <rapidjson/document.h>

// The one reader of JSON that comes from outside the process (the service, peers, pages,
// downloaded and stored files). RapidJSON's recursive parser calls itself once per nesting level,
// so a text of a million "[" would end the program; its iterative parser keeps that stack on the
// heap. Every RapidJSON parse of the product goes through here (`build_tests.OutsideJson` holds
// the tree to it); callers add the flags of their format (trailing commas ...), never recursion.
namespace winport::json {

inline constexpr unsigned always_flags = rapidjson::kParseIterativeFlag;

// A zero-terminated text in the document's own encoding.
template <unsigned Flags = rapidjson::kParseDefaultFlags, class Document>
Document& parse(Document& document, const typename Document::Ch* text) {
    return document.template Parse<Flags | always_flags>(text);
}

// UTF-8 bytes of a given length.
template <unsigned Flags = rapidjson::kParseDefaultFlags, class Document>
Document& parse(Document& document, const char* bytes, std::size_t length) {
    static_assert(sizeof(typename Document::Ch) == 1, "a length is given for UTF-8 documents only");
    return document.template Parse<Flags | always_flags>(bytes, length);
}

}  // namespace winport::json
