/*
 * Runs sample command lines through the parser and compares each result, flattened to one string,
 * with the text expected in a table.
 */
#include <gtest/gtest.h>
#include <reshelper/command_parser.h>

namespace {

// "name key=value key=value | name ..." for comparing parses at a glance.
std::string describe(const std::vector<reshelper::command>& commands) {
    std::string text;
    for (const auto& each : commands) {
        if (!text.empty()) text += " | ";
        text += each.name;
        // An empty value still prints its equals sign, so "kp pid t:" must read "kp pid= t=".
        for (const auto& option : each.options) text += " " + option.key + "=" + option.value;
    }
    return text;
}

TEST(CommandParserTest, GrammarSplitsCommandsWordsAndOptions) {
    // In "kp pid:1:2 ::" the text after the second colon is dropped, and the word of bare colons
    // yields no option.
    const struct {
        const char* line;
        const char* parsed;
    } cases[] = {
        {"kp pid:1234 t:500", "kp pid=1234 t=500"},
        {"-kp pid:1234 t:500", "kp pid=1234 t=500"},
        {"--kp  pid:1234   t:500 -", "kp pid=1234 t=500"},
        {"-kp pid:1 -kp pid:2", "kp pid=1 | kp pid=2"},
        {"kp pid t:", "kp pid= t="},
        {"kp pid:1:2 ::", "kp pid=1"},
        {"xx pid:4321", "xx pid=4321"},
        {"kp", "kp"},
        {"- -  ", ""},
    };
    for (const auto& c : cases) {
        std::vector<reshelper::command> commands;
        // An empty expected text also means the call must return false, as for "- -  ", which
        // names no command.
        EXPECT_EQ(reshelper::command_parser().split_command_line(c.line, commands), *c.parsed != '\0')
            << c.line;
        EXPECT_EQ(describe(commands), c.parsed) << c.line;
    }
}

}  // namespace
