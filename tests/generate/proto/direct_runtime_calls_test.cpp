// Long-connection messages are read and copied only through proto::ParseMessage and
// proto::CopyMessage, which keep the peers' reading rules; the runtime's own calls do not. This
// check finds direct calls anywhere in the SDK and the other sources, the helper's aside.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <string_view>
#include <vector>
#include "test_folders.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = test_folders::source();
const fs::path kHelperFolder = kSourceRoot / "src/generate/proto/src";

// A call of ParseFromString, ParseFromArray or CopyFrom outside a line comment.
bool calls_runtime_directly(std::string_view line) {
    static const std::regex call(R"(\b(ParseFromString|ParseFromArray|CopyFrom)\s*\()");
    const std::string code(line.substr(0, line.find("//")));
    return std::regex_search(code, call);
}

bool is_cpp_source(const fs::path& file) {
    static const std::vector<std::string> extensions{".cpp", ".cc", ".cxx", ".h", ".hpp", ".inl"};
    const std::string extension = file.extension().string();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// "path:line: text" for every direct call in the C++ sources below `folder`.
std::vector<std::string> direct_calls_below(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file() || !is_cpp_source(file) || file.parent_path() == kHelperFolder) {
            continue;
        }
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (calls_runtime_directly(line)) {
                found.push_back(fs::relative(file, kSourceRoot).string() + ":" + std::to_string(number) +
                                ": " + line);
            }
        }
    }
    return found;
}

TEST(DirectRuntimeCalls, AreRecognisedInCodeOnly) {
    const struct {
        const char* line;
        bool direct;
    } cases[] = {
        {"    ok = message.ParseFromString(bytes);", true},
        {"if (!header->ParseFromArray(data, size)) {", true},
        {"copy.CopyFrom (source);", true},
        {"return proto::ParseMessage(bytes, message);", false},
        {"proto::CopyMessage(from, to);  // not CopyFrom(from)", false},
        {"// Copies like CopyFrom, but leaves out undeclared fields.", false},
        {"if (!schema.ParseFromIstream(&in)) {", false},
        {"cache.DeepCopyFrom(other);", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calls_runtime_directly(c.line), c.direct) << c.line;
    }
}

TEST(DirectRuntimeCalls, NoSourceOutsideTheHelperMakesThem) {
    for (const char* folder : {"sdk", "src"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(fs::is_directory(kSourceRoot / folder));
        EXPECT_EQ(direct_calls_below(kSourceRoot / folder), std::vector<std::string>{})
            << "read and copy long-connection messages with proto::ParseMessage and proto::CopyMessage";
    }
}

}  // namespace
