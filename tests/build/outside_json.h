#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A scan of the product's sources (every layer but the tests, tools and benchmarks) for RapidJSON
// parses outside the one reader of outside JSON (winport/outside_json.h): a `ParseInsitu` or
// `ParseStream`, a `Parse<...>`, or a `.Parse(` / `->Parse(` in a file that sees RapidJSON (it or
// a header of the tree it includes, at any remove, names it). Comments and string literals do
// not count.
namespace outside_json {

// "file:line: what" for each parse found.
std::vector<std::string> parses_outside_the_reader(const std::filesystem::path& root);

}  // namespace outside_json
