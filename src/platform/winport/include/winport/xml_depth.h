#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// TinyXML's parser calls itself once per element level, so a text from outside nested deeper than
// the thread's stack allows would end the program; such a text is refused before TinyXML sees it.
// The depth is found by reading the text the way TinyXML reads it as UTF-8
// (TIXML_ENCODING_UTF8): what it takes for a declaration, a comment, character data, an unknown
// node (its first ">" ends it, quotes or not), a quoted value or an entity (a numeric one may reach
// over markup to its ";") holds no element, and an element counts from its "<" on, the way
// TinyXML builds it before it reads on. A text TinyXML's UTF-8 reading would step through
// unevenly (a lead byte without its continuation bytes) has no depth: it is refused.
namespace winport::xml {

// Deeper than any document this system reads or writes, far below what a stack holds.
inline constexpr std::size_t max_element_depth = 256;

// Stands for a text that is refused whatever the limit.
inline constexpr std::size_t unreadable_depth = SIZE_MAX;

// The deepest level of elements TinyXML reaches in `utf8` (the root element is level 1), never
// less; the reading stops as soon as it passes `stop_above`.
std::size_t element_depth(std::string_view utf8, std::size_t stop_above = unreadable_depth - 1);

// True when TinyXML would nest no element of `utf8` deeper than `limit` levels (a malformed text
// is left to the parser to refuse).
bool nesting_within(std::string_view utf8, std::size_t limit = max_element_depth);

}  // namespace winport::xml
