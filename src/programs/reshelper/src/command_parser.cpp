#include "reshelper/command_parser.h"

#include <boost/tokenizer.hpp>

namespace reshelper {

std::vector<std::string> split_tokens(std::string_view text, const char* separators) {
    const boost::char_separator<char> separator(separators);
    const boost::tokenizer<boost::char_separator<char>, std::string_view::const_iterator> tokens(text,
                                                                                                 separator);
    return {tokens.begin(), tokens.end()};
}

bool command_parser::split_command_line(std::string_view text, std::vector<command>& commands) const {
    for (const std::string& piece : split_tokens(text, command_separator_)) {
        command parsed;
        if (parse_command(piece, parsed)) commands.push_back(std::move(parsed));
    }
    return !commands.empty();
}

bool command_parser::parse_command(std::string_view text, command& out) const {
    std::vector<std::string> words = split_tokens(text, " ");
    if (words.empty()) return false;
    out.name = words.front();
    words.erase(words.begin());
    parse_options(words, out.options);
    return true;
}

bool command_parser::parse_options(const std::vector<std::string>& words,
                                   std::vector<command_option>& options) const {
    for (const std::string& word : words) {
        const std::vector<std::string> pieces = split_tokens(word, option_separator_);
        if (pieces.empty()) continue;
        options.push_back({pieces[0], pieces.size() > 1 ? pieces[1] : std::string()});
    }
    return !options.empty();
}

}  // namespace reshelper
