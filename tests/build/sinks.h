#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The calls of the product's sources (every layer but the tests, tools, benchmarks and the local
// service) that act on something a name, a path, an address or a value from outside may reach:
// file writes, renames and removals, program starts, desktop opens, reads of the sign-in token
// (which fill addresses with it) and walks of JSON values. Each such call either goes through the
// one check of its kind that docs/architecture.md's table "Names, paths and addresses from
// outside" names, or is listed with its reason (sink_register.cpp). Comments, string literals and
// preprocessor lines do not count.
namespace sinks {

struct Call {
    std::string file;
    int line = 0;
    std::string kind;
    std::string text;  // what matched
};

struct Kind {
    std::string_view name;
    std::string_view what;
};

// The kinds of sink, each with what its calls do.
const std::vector<Kind>& kinds();

// Every sink call of the product's sources below `root`, by file and line.
std::vector<Call> calls_in(const std::filesystem::path& root);
// The same, read once per program for the checkout's tree (the checks of several kinds share it).
const std::vector<Call>& calls_in_checkout();

// One file's calls of one kind, as the register lists them.
struct Listed {
    std::string_view file;
    std::string_view kind;
    // How many calls of the kind the file holds: one more is a new sink, to be judged and listed.
    int calls;
    // The routine of the table the file passes what reaches the calls through (its last name:
    // `partial_file`, `CheckedWebAddress`), which the file's code must name; empty when the calls
    // are sound for the reason alone.
    std::string_view through;
    std::string_view reason;
    // Where the routine is applied when that is not the file itself (the place the name entered,
    // whose result alone reaches the calls): that file's code must name it.
    std::string_view checked_in = {};
};

// The register: every product file's sink calls, with their routine or reason.
const std::vector<Listed>& listed();

// "file:line: what" for every call of the kinds asked for that the register does not hold as
// found (a file or kind not listed, another number of calls, a routine the file never names), and
// every entry of those kinds that matches no call.
std::vector<std::string> unlisted(const std::filesystem::path& root, const std::vector<Call>& calls,
                                  const std::vector<Listed>& register_entries,
                                  const std::set<std::string_view>& judged_kinds);

// The routines the table's column "The one check" names (each by its last name, without
// arguments), read from docs/architecture.md's text.
std::vector<std::set<std::string>> table_rows(const std::string& architecture);

// What the table and the register disagree on: a routine the register names that no row of the
// table holds, and a row none of whose routines the register names.
std::vector<std::string> table_mismatches(const std::string& architecture,
                                          const std::vector<Listed>& register_entries);

}  // namespace sinks
