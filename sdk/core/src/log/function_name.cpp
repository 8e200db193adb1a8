#include <cctype>

#include "parlo_core/log.h"

namespace parlo::log {
namespace {

constexpr std::string_view operatorWord = "operator";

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

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where the operator name that ends at `end` begins ("operator<", "operator()", "operator bool"),
// or npos when the name there is no operator.
std::size_t operatorStart(std::string_view text, std::size_t end) {
    const std::size_t at = text.rfind(operatorWord, end);
    if (at == std::string_view::npos || at + operatorWord.size() >= end) return std::string_view::npos;
    const bool wordStart = at == 0 || text[at - 1] == ':' || text[at - 1] == ' ';
    const bool wordEnd = !isIdentifierChar(text[at + operatorWord.size()]);
    return wordStart && wordEnd ? at : std::string_view::npos;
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

// The name without template arguments ("a::B<int>::f<T>" gives "a::B::f"); those of a lambda's
// enclosing function are spelt out while the function's own name shows none.
std::string withoutTemplateArguments(std::string_view name) {
    std::string result;
    int depth = 0;
    for (char c : name) {
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (depth == 0)
            result += c;
    }
    return result;
}

}  // namespace

std::string qualifiedFunctionName(std::string_view pretty) {
    // A lambda's text is its enclosing function's followed by "::<lambda(...)>": records name
    // that function.
    if (std::size_t lambda = pretty.find("<lambda"); lambda != std::string_view::npos)
        pretty = pretty.substr(0, lambda >= 2 && pretty.substr(lambda - 2, 2) == "::" ? lambda - 2 : lambda);
    if (std::size_t with = pretty.find(" [with "); with != std::string_view::npos)
        pretty = pretty.substr(0, with);
    std::size_t end = parameterListStart(pretty);
    if (end == std::string_view::npos) end = pretty.size();
    // An operator's symbol may hold '<', '>' or '(' and is kept as it is.
    const std::size_t op = operatorStart(pretty, end);
    const std::size_t scopeEnd = op == std::string_view::npos ? end : op;
    const std::size_t start = nameStart(pretty, scopeEnd);
    std::string name = withoutTemplateArguments(pretty.substr(start, scopeEnd - start));
    name += pretty.substr(scopeEnd, end - scopeEnd);
    static constexpr std::string_view anonymous = "{anonymous}::";
    for (std::size_t at; (at = name.find(anonymous)) != std::string::npos;) name.erase(at, anonymous.size());
    return name.empty() ? "<lambda>" : name;
}

}  // namespace parlo::log
