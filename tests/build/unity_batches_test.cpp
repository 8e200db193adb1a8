#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// The unity batches the build compiles, as its compile commands name them.
std::vector<fs::path> compiled_batches() {
    QFile file(test_folders::binary("/compile_commands.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::regex batch_name(R"(unity_[0-9]+_(cxx\.cxx|c\.c))");
    std::vector<fs::path> batches;
    for (const auto& entry : QJsonDocument::fromJson(file.readAll()).array()) {
        fs::path source = entry.toObject().value("file").toString().toStdString();
        if (std::regex_match(source.filename().string(), batch_name)) batches.push_back(source);
    }
    return batches;
}

std::string text_of_batch(const fs::path& batch) {
    std::ifstream in(batch);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// A second checkout (CI's clone at another path) finds a batch in the compiler cache directly only
// when the batch's text is the same there: a batch names its sources by paths from its own folder.
TEST(UnityBatches, IncludeTheirSourcesByPathsFromTheirFolder) {
    const auto batches = compiled_batches();
    ASSERT_FALSE(batches.empty()) << "no unity batch in " << test_folders::binary("/compile_commands.json");
    const std::string checkout = test_folders::source();
    const std::regex include_line(R"(#include "([^"]*)\")");
    for (const auto& batch : batches) {
        const std::string text = text_of_batch(batch);
        EXPECT_EQ(text.find(checkout), std::string::npos) << batch << " names the checkout's path";
        for (std::sregex_iterator it(text.begin(), text.end(), include_line), end; it != end; ++it) {
            const fs::path spelled = (*it)[1].str();
            EXPECT_TRUE(spelled.is_relative()) << batch << ": " << spelled;
        }
    }
}
