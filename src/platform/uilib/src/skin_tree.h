#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace UiLib {
class CControlUI;
}

// A parsed skin in the form the builder reads at every build: tags and attributes already wide,
// each built-in tag's maker already found. Windows, pages and rows are built from one skin many
// times; the text conversions and the tag look-up are done once, when the skin is parsed.
namespace UiLib::detail {

using control_maker = CControlUI* (*)();

struct skin_element {
    std::wstring tag;
    // Null for a tag the toolkit does not know (the builder's callback is asked).
    control_maker make = nullptr;
    // In document order.
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    // Child elements only (text and comments dropped), in document order.
    std::vector<skin_element> children;

    // The value of the attribute `name`; null when the element has none.
    const std::wstring* attribute(const wchar_t* name) const;
};

// The element and everything under it. Its nesting must have been bounded before parsing.
std::shared_ptr<const skin_element> widen_skin(const TiXmlElement& root);

// The maker of a tag the toolkit knows; null for any other tag.
control_maker builtin_maker(const std::wstring& tag);

}  // namespace UiLib::detail
