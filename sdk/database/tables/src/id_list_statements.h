#pragma once

#include <string>
#include <vector>

namespace parlo::database::message {

// The texts of the statements `head` + a list of quoted ids + ");", at most kIdsPerStatement ids
// each, in the container's order. Each id is an SQL string literal with its quotes doubled; an
// id too long for that gives an empty literal. No ids give one statement with an empty list.
inline constexpr std::size_t kIdsPerStatement = 10000;

template <class Ids>
std::vector<std::string> idListStatements(const std::string& head, const Ids& ids) {
    std::vector<std::string> statements;
    std::string text = head;
    std::size_t inStatement = 0;
    for (const std::string& id : ids) {
        if (inStatement > 0) text += ',';
        text += '\'';
        if (id.size() < kIdsPerStatement)
            for (char c : id) text += c == '\'' ? std::string("''") : std::string(1, c);
        text += '\'';
        if (++inStatement == kIdsPerStatement) {
            statements.push_back(text + ");");
            text = head;
            inStatement = 0;
        }
    }
    if (inStatement > 0 || statements.empty()) statements.push_back(text + ");");
    return statements;
}

}  // namespace parlo::database::message
