/*
 * Searches each source file line by line for casts between chat message types and integers, after
 * comments and string literals are taken out. A cast to a message pointer counts by itself, one to
 * an integer only with a message type named after it.
 */
#include "event_payloads.h"

#include <regex>

#include "include_layers.h"
#include "source_text.h"

namespace fs = std::filesystem;

namespace event_payloads {

std::vector<std::string> messages_in_integers(const fs::path& root) {
    static const std::regex message_type(R"(\b(IChatMessage|ChatMessageImpl|IChatSend(Success|Failed)|ChatSend(Success|Failed)Impl)\b)");
    static const std::regex to_message(R"(reinterpret_cast\s*<[^>]*\b(IChatMessage|ChatMessageImpl|IChatSend(Success|Failed)|ChatSend(Success|Failed)Impl)\s*\*\s*>)");
    static const std::regex to_integer(
        R"(reinterpret_cast\s*<\s*(const\s+)?(std::)?(u?intptr_t|(UiLib::)?(WPARAM|LPARAM))\s*>\s*\((.*))");
    std::vector<std::string> found;
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        const std::string code = source_text::code_only(source_text::read_text(root / path));
        source_text::for_each_line(code, [&](int number, const std::string& line) {
            std::smatch match;
            if (std::regex_search(line, match, to_message) ||
                (std::regex_search(line, match, to_integer) &&
                 std::regex_search(match[6].first, match[6].second, message_type)))
                found.push_back(file + ":" + std::to_string(number) + ": " + match.str());
        });
    }
    return found;
}

}  // namespace event_payloads
