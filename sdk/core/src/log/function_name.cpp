#include "parlo_core/log.h"

namespace parlo::log {
namespace {

// Position of the '(' that opens the parameter list ending at the last ')', or npos.
std::size_t parameterListStart(std::string_view text) {
    std::size_t close = text.rfind(')');
    if (close == std::string_view::npos) return close;
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
        if (text[i] == ')')
            ++depth;
        else if (text[i] == '(' && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

// Start of the name that ends at `end`: after the last blank outside <> and ().
std::size_t nameStart(std::string_view text, std::size_t end) {
    int depth = 0;
    for (std::size_t i = end; i-- > 0;) {
        char c = text[i];
        if (c == '>' || c == ')')
            ++depth;
        else if (c == '<' || c == '(')
            --depth;
        else if (c == ' ' && depth == 0)
            return i + 1;
    }
    return 0;
}

}  // namespace

std::string qualifiedFunctionName(std::string_view pretty) {
    if (std::size_t with = pretty.find(" [with "); with != std::string_view::npos)
        pretty = pretty.substr(0, with);
    std::size_t end = parameterListStart(pretty);
    if (end == std::string_view::npos) end = pretty.size();
    std::string name(pretty.substr(nameStart(pretty, end), end - nameStart(pretty, end)));
    static constexpr std::string_view anonymous = "{anonymous}::";
    for (std::size_t at; (at = name.find(anonymous)) != std::string::npos;) name.erase(at, anonymous.size());
    return name;
}

}  // namespace parlo::log
