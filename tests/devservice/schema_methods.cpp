/*
 * Reads a schema as plain text, cuts out one service's block and takes each name directly before
 * an opening parenthesis as a method. undecided_commands passes that list through read_method and
 * the caller's set, and returns what neither covers.
 */
#include "schema_methods.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace loopback_test {

std::vector<std::string> schema_methods(const std::string& schema, const std::string& service) {
    std::ifstream in(schema);
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    // The blank after the name keeps "service User" from matching "service UserGroup {".
    const size_t begin = file.find("service " + service + " ");
    // The block ends at the first closing brace that starts a line; an indented one does not end
    // it.
    const size_t end = file.find("\n}", begin);
    if (begin == std::string::npos || end == std::string::npos) return {};
    const std::string body = file.substr(begin, end - begin);
    std::vector<std::string> methods;
    const std::regex method(R"(([A-Za-z_][A-Za-z_0-9]*)\()");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), method); it != std::sregex_iterator(); ++it)
        methods.push_back((*it)[1]);
    return methods;
}

bool read_method(const std::string& method) {
    for (const char* prefix : {"get", "search", "advancedSearch", "sync", "download"})
        if (method.starts_with(prefix)) return true;
    return false;
}

std::vector<std::string> undecided_commands(const std::string& schema, const std::string& service,
                                            const std::set<std::string>& decided) {
    const std::vector<std::string> methods = schema_methods(schema, service);
    // An empty result would read as "everything is decided", so a schema that yields nothing
    // returns an entry of its own.
    if (methods.empty()) return {"no methods read from " + schema};
    std::vector<std::string> undecided;
    for (const std::string& method : methods)
        if (!read_method(method) && !decided.count(method)) undecided.push_back(method);
    return undecided;
}

}  // namespace loopback_test
