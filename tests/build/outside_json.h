#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Scans of the product's sources (every layer but the tests, tools and benchmarks) for RapidJSON
// parses outside the one reader of outside JSON (winport/outside_json.h): a `ParseInsitu` or
// `ParseStream`, a `Parse<...>`, or a `.Parse(` / `->Parse(` in a file that sees RapidJSON (it or
// a header of the tree it includes, at any remove, names it); and for every walk of a JSON value,
// which the sink register judges (sinks.h). Comments and string literals do not count.
namespace outside_json {

// "file:line: what" for each parse found.
std::vector<std::string> parses_outside_the_reader(const std::filesystem::path& root);

struct Walk {
    std::string file;
    int line = 0;
    std::string what;
};

// Every walk of a whole JSON value: an `Accept` in a file that sees RapidJSON; a writer of a
// jsoncpp or Qt value (`StyledWriter`, `FastWriter`, `StyledStreamWriter`, `StreamWriterBuilder`,
// `writeString`, `toStyledString`, `toJson`); and a function taking a JSON value (RapidJSON's,
// jsoncpp's or Qt's) that calls itself, by the line of its name.
std::vector<Walk> walks_of_values(const std::filesystem::path& root);

}  // namespace outside_json
