#pragma once

#include <kainjow/mustache.hpp>
#include <optional>
#include <string>

// A server's mustache template rendered the safe way: with no partials (a partial's text comes
// from the data and may name itself, which the renderer follows without end), and refused when
// its sections nest deeper than `max_section_depth` (the renderer's parse and walk call
// themselves once per section level, and each level keeps a copy of the text it encloses).
namespace statebank::server_template {

inline constexpr int max_section_depth = 64;

// The deepest nesting of sections in `text`, read the way the renderer reads its tags (set
// delimiters followed); it stops as soon as it passes `stop_above`.
int section_depth(const std::string& text, int stop_above = max_section_depth);

// The rendered text; nothing for a template that nests too deep or does not parse.
std::optional<std::string> render(const std::string& text, const kainjow::mustache::data& root);

}  // namespace statebank::server_template
