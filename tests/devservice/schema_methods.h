#pragma once

#include <set>
#include <string>
#include <vector>

// The methods a service of the RPC schema declares, read from its schema file, so that a table of
// a service's commands can be held against all of them.
namespace loopback_test {

// The methods of `service` in the schema file `schema` (its `service <name> ... {}` block), in
// the file's order; none when the file or the service is missing.
std::vector<std::string> schema_methods(const std::string& schema, const std::string& service);

// Whether the method only reads, by its name: it starts with "get", "search", "advancedSearch",
// "sync" or "download".
bool read_method(const std::string& method);

// The commands of `service` (its methods that do not only read) that `decided` does not name, in
// the schema's order; "no methods read from <schema>" when the schema gave none.
std::vector<std::string> undecided_commands(const std::string& schema, const std::string& service,
                                            const std::set<std::string>& decided);

}  // namespace loopback_test
