// A chat message crosses threads and modules as its event's own payload object, never as an
// integer of the event.
#include "event_payloads.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// Each cast found is a failure of its own, so one run lists them all.
TEST(EventPayloads, NoChatMessageTravelsAsAnInteger) {
    for (const std::string& cast : event_payloads::messages_in_integers(test_folders::source()))
        ADD_FAILURE() << cast << ": a chat message travels as the event's payload object (obj1), owned by "
                      << "the event; read it with qel::pub::received_message";
}

TEST(EventPayloads, TheScanFindsBothWaysOfTheCastInProductAndTestsButNotOtherCastsCommentsOrTexts) {
    TempFolder tree;
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((tree.path() / path).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the scan reads it.
        std::ofstream(tree.path() / path) << text;
    };
    write("src/plugins/a/src/post.cpp",
          "void post(IChatMessage* m) {\n"
          "    send(reinterpret_cast<intptr_t>(static_cast<IChatMessage*>(m)), 0);\n"
          "    send(reinterpret_cast<UiLib::WPARAM>(object), 0);\n"
          "    // reinterpret_cast<intptr_t>(chat_as_ChatMessageImpl)\n"
          "    log(\"reinterpret_cast<pub::ChatMessageImpl*>(w)\");\n"
          "}\n");
    write("src/plugins/a/src/read.cpp",
          "void read(intptr_t w) {\n"
          "    auto* m = reinterpret_cast<const qel::pub::ChatMessageImpl*>(w);\n"
          "    auto* other = reinterpret_cast<pub::IRevokeMessage*>(w);\n"
          "    auto* sent = reinterpret_cast<pub::IChatSendSuccess*>(w);\n"
          "}\n");
    write("tests/a/test.cpp", "void t() { auto* m = reinterpret_cast<IChatMessage*>(w); }\n");
    const std::vector<std::string> found = event_payloads::messages_in_integers(tree.path());
    std::vector<std::string> lines;
    // Cuts "file:line: cast" at the first colon followed by a space, which leaves "file:line"; the
    // colon before the line number has no space after it.
    for (const std::string& cast : found) lines.push_back(cast.substr(0, cast.find(": ")));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"src/plugins/a/src/post.cpp:2", "src/plugins/a/src/read.cpp:2", "src/plugins/a/src/read.cpp:4",
                                                "tests/a/test.cpp:1"}))
        << ::testing::PrintToString(found);
}

}  // namespace
