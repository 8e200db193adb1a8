#pragma once

#include <cstddef>
#include <rapidjson/document.h>
#include <vector>

// The one reader and writer of JSON that comes from outside the process (the service, peers,
// pages, downloaded and stored files). RapidJSON's recursive parser calls itself once per nesting
// level, so a text of a million "[" would end the program; its iterative parser keeps that stack
// on the heap. Its writing (`Accept`) recurses the same way, so a value read from outside is
// written back through `write`. Every RapidJSON parse and `Accept` of the product goes through
// here (`build_tests.OutsideJson` holds the tree to it); callers add the flags of their format
// (trailing commas ...), never recursion.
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

// Writes `value` through a RapidJSON writer (or any handler) with its depth on the heap: each open
// array or object keeps the index of its next child. Like `Accept`, it stops at a value the
// writer refuses (a number beyond a double's range), keeping what was written before it, and
// answers whether all of it was written.
template <class Value, class Writer>
bool write(const Value& value, Writer& writer) {
    using Node = typename Value::ValueType;  // a document's values are plain values
    struct Open {
        const Node* container;
        rapidjson::SizeType next;
    };
    std::vector<Open> open;
    const Node* pending = &value;
    bool written = true;
    while (written) {
        if (pending) {
            if (pending->IsArray()) {
                written = writer.StartArray();
                open.push_back({pending, 0});
            } else if (pending->IsObject()) {
                written = writer.StartObject();
                open.push_back({pending, 0});
            } else {
                written = pending->Accept(writer);  // a scalar: no recursion
            }
            pending = nullptr;
            continue;
        }
        if (open.empty()) return true;
        Open& top = open.back();
        if (top.container->IsArray() && top.next < top.container->Size()) {
            pending = &(*top.container)[top.next++];
        } else if (top.container->IsObject() && top.next < top.container->MemberCount()) {
            const auto child = top.container->MemberBegin() + top.next++;
            written = writer.Key(child->name.GetString(), child->name.GetStringLength());
            pending = &child->value;
        } else {
            written = top.container->IsArray() ? writer.EndArray(top.container->Size())
                                               : writer.EndObject(top.container->MemberCount());
            open.pop_back();
        }
    }
    return false;
}

}  // namespace winport::json
