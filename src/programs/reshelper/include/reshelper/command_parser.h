#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reshelper {

struct command_option {
    std::string key;
    std::string value;  // may be empty
};

struct command {
    std::string name;
    std::vector<command_option> options;
};

// The pieces of `text` between any of the `separators`, in order; empty pieces are dropped, so
// repeated separators count as one and leading or trailing ones are ignored.
std::vector<std::string> split_tokens(std::string_view text, const char* separators);

// The command line's grammar: commands separated by "-", words by " ", an option's key and value
// by ":" (further pieces ignored).
class command_parser {
public:
    // Whether any command resulted.
    bool split_command_line(std::string_view text, std::vector<command>& commands) const;
    // False for a text without words; else the first word is the name, the rest its options.
    bool parse_command(std::string_view text, command& out) const;
    // Whether any option resulted.
    bool parse_options(const std::vector<std::string>& words, std::vector<command_option>& options) const;

private:
    const char* command_separator_ = "-";
    const char* option_separator_ = ":";
};

}  // namespace reshelper
