#include "include_layers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using include_layers::check_tree;
using include_layers::describe;
using include_layers::layer_of;
using include_layers::may_use;
using include_layers::Violation;

namespace {

TEST(IncludeLayers, TheTreeKeepsItsLayers) {
    for (const Violation& violation : check_tree(test_folders::source())) ADD_FAILURE() << describe(violation);
}

TEST(IncludeLayers, ArrowsRunOneWay) {
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"src/platform/winport/src/a.cpp", "src/platform/cipherdb/include/cipherdb/b.h", true},
        {"src/platform/winport/src/a.cpp", "src/framework/include/framework/b.h", false},
        {"src/platform/uilib/src/a.cpp", "include/interface/b.h", false},
        {"src/platform/data/src/a.cpp", "include/interface/b.h", true},
        {"src/framework/src/a.cpp", "src/platform/winport/include/winport/b.h", true},
        {"src/framework/src/a.cpp", "src/ferlo_main/host/include/ferlo_host/b.h", false},
        {"src/ferlo_main/host/src/a.cpp", "include/interface/b.h", true},
        {"src/component/log/src/a.cpp", "src/ferlo_main/core/include/ferlo_core/b.h", false},
        {"src/plugins/talkpane/src/a.cpp", "src/component/log/include/log/b.h", true},
        {"src/plugins/talkpane/src/a.cpp", "sdk/include/parlo/b.h", false},
        {"src/plugins/callpad/src/a.cpp", "src/sipua/include/sipua/b.h", true},
        {"src/sipua/src/a.cpp", "src/platform/winport/include/winport/b.h", true},
        {"src/sipua/src/a.cpp", "include/interface/b.h", false},
        {"src/plugins/talkpane/src/core/a.cpp", "src/component/log/include/log/b.h", true},
        {"src/plugins/talkpane/src/core/a.cpp", "src/plugins/talkpane/src/windows/b.h", false},
        {"src/plugins/talkpane/src/core/a.cpp", "src/plugins/talkpane/include/talkpane/richtext/b.h", false},
        {"src/plugins/talkpane/src/windows/a.cpp", "src/plugins/talkpane/src/core/b.h", true},
        {"src/plugins/talkpane/src/richtext/a.cpp", "src/plugins/talkpane/src/core/b.h", true},
        {"src/component/svcbridge/src/a.cpp", "sdk/include/parlo/b.h", true},
        {"src/component/svcbridge/src/a.cpp", "sdk/core/include/parlo_core/b.h", false},
        {"sdk/core/src/a.cpp", "src/ferlo_main/host/include/ferlo_host/b.h", false},
        {"sdk/core/src/a.cpp", "include/interface/b.h", false},
        {"sdk/core/src/a.cpp", "sdk/include/parlo/b.h", true},
        {"sdk/core/src/a.cpp", "sdk/base/include/parlo_base/b.h", false},
        {"sdk/base/src/a.cpp", "sdk/core/include/parlo_core/b.h", true},
        {"sdk/storage/src/a.cpp", "sdk/database/include/parlo_database/b.h", true},
        {"sdk/database/src/a.cpp", "sdk/net/include/parlo_net/b.h", false},
        {"sdk/database/src/a.cpp", "src/platform/cipherdb/include/cipherdb/b.h", true},
        {"sdk/net/src/a.cpp", "src/generate/rpc/user_types.h", true},
        {"src/generate/rpc/src/a.cpp", "sdk/base/include/parlo_base/b.h", false},
        {"src/generate/proto/src/a.cpp", "sdk/core/include/parlo_core/b.h", true},
        {"sdk/types/message_convert/src/a.cpp", "src/generate/proto/include/proto/b.h", true},
        {"sdk/types/src/a.cpp", "src/generate/proto/include/proto/b.h", false},
        {"sdk/database/src/a.cpp", "sdk/types/schema_convert/include/parlo_schema_convert/b.h", true},
        {"sdk/managers/src/a.cpp", "sdk/net/include/parlo_net/b.h", true},
        {"sdk/net/src/a.cpp", "sdk/managers/include/parlo_managers/b.h", false},
        {"sdk/parlo/src/a.cpp", "sdk/sync/include/parlo_sync/b.h", true},
        {"sdk/include/parlo/a.h", "sdk/core/include/parlo_core/b.h", false},
        {"tests/sdk/core/a.cpp", "src/ferlo_main/host/include/ferlo_host/b.h", true},
        {"sdk/core/src/a.cpp", "src/platform/cbcstream/include/cbcstream/b.h", true},
        {"devservice/src/a.cpp", "src/platform/cbcstream/include/cbcstream/b.h", true},
        {"devservice/src/a.cpp", "sdk/core/include/parlo_core/b.h", false},
    };
    for (const auto& c : cases) {
        ASSERT_NE(layer_of(c.from), nullptr) << c.from;
        ASSERT_NE(layer_of(c.to), nullptr) << c.to;
        EXPECT_EQ(may_use(*layer_of(c.from), *layer_of(c.to)), c.allowed) << c.from << " -> " << c.to;
    }
}

class ScannedTree : public ::testing::Test {
protected:
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((tree_.path() / path).parent_path());
        std::ofstream(tree_.path() / path) << text;
    }
    std::set<std::string> found() {
        std::set<std::string> lines;
        for (const Violation& violation : check_tree(tree_.path())) lines.insert(describe(violation));
        return lines;
    }

    TempFolder tree_;
};

TEST_F(ScannedTree, ReportsEachIncludeAgainstTheLayersWithItsLine) {
    write("src/ferlo_main/host/include/ferlo_host/main.h", "#pragma once\n");
    write("src/platform/winport/include/winport/file.h", "#pragma once\n");
    write("src/platform/winport/src/own.h", "#pragma once\n");
    write("sdk/core/src/log.cpp",
          "#include \"winport/file.h\"\n"
          "#include <vector>\n"
          "  #  include <ferlo_host/main.h>\n"
          "#include \"missing/elsewhere.h\"\n");
    write("src/platform/winport/src/file.cpp",
          "#include \"own.h\"\n"
          "#include \"ferlo_host/main.h\"\n");
    write("tests/anything/test.cpp", "#include \"ferlo_host/main.h\"\n");
    write("build-tsan/sdk/core/copy.cpp", "#include \"ferlo_host/main.h\"\n");
    EXPECT_EQ(found(),
              (std::set<std::string>{
                  "sdk/core/src/log.cpp:3: ferlo_host/main.h: SDK core may not use host",
                  "src/platform/winport/src/file.cpp:2: ferlo_host/main.h: platform may not use host",
              }));
}

TEST_F(ScannedTree, ReportsFilesOfNoLayerAndHeadersOfTwoAreas) {
    write("sdk/newarea/src/a.cpp", "\n");
    write("src/component/log/include/common/names.h", "#pragma once\n");
    write("src/component/other/include/common/names.h", "#pragma once\n");
    write("src/plugins/talkpane/src/b.cpp", "#include \"common/names.h\"\n");
    write("sdk/net/src/c.cpp", "#include <rpc/user_types.h>\n#include \"proto/Login.pb.h\"\n");
    EXPECT_EQ(found(),
              (std::set<std::string>{
                  "sdk/newarea/src/a.cpp: the file lies in no layer",
                  "src/plugins/talkpane/src/b.cpp:1: common/names.h: names headers of more than one area",
              }));
}

// The chat plug-in's public headers share one folder: each counts in the part of its source.
TEST_F(ScannedTree, ChatCoreIncludesNeitherWindowsNorView) {
    write("src/plugins/talkpane/include/talkpane/packets.h", "#pragma once\n");
    write("src/plugins/talkpane/src/core/packets.cpp", "#include \"talkpane/packets.h\"\n");
    write("src/plugins/talkpane/include/talkpane/window_chat_main.h",
          "#pragma once\n#include \"talkpane/packets.h\"\n");
    write("src/plugins/talkpane/src/windows/window_chat_main.cpp",
          "#include \"talkpane/window_chat_main.h\"\n#include \"talkpane/richtext/line_chat_ctl.h\"\n");
    write("src/plugins/talkpane/include/talkpane/richtext/line_chat_ctl.h",
          "#pragma once\n#include \"talkpane/packets.h\"\n");
    write("src/plugins/talkpane/include/talkpane/panel_host.h", "#pragma once\n");
    write("src/plugins/talkpane/include/talkpane/unplaced.h", "#pragma once\n");
    write("src/plugins/talkpane/src/core/send_pipeline.cpp",
          "#include \"talkpane/packets.h\"\n"
          "#include \"talkpane/window_chat_main.h\"\n"
          "#include \"talkpane/richtext/line_chat_ctl.h\"\n"
          "#include \"talkpane/panel_host.h\"\n");
    EXPECT_EQ(
        found(),
        (std::set<std::string>{
            "src/plugins/talkpane/include/talkpane/unplaced.h: the file lies in no layer",
            "src/plugins/talkpane/src/core/send_pipeline.cpp:2: talkpane/window_chat_main.h: chat plug-in "
            "core may not use chat plug-in windows",
            "src/plugins/talkpane/src/core/send_pipeline.cpp:3: talkpane/richtext/line_chat_ctl.h: chat "
            "plug-in core may not use chat plug-in view",
            "src/plugins/talkpane/src/core/send_pipeline.cpp:4: talkpane/panel_host.h: chat plug-in core "
            "may not use chat plug-in windows",
        }));
}

TEST(IncludeLayers, ArchitectureNotesNameEveryTopLevelFolder) {
    std::ifstream in(fs::path(test_folders::source()) / "docs" / "architecture.md");
    const std::string notes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(notes.empty());
    for (const auto& entry : fs::directory_iterator(test_folders::source())) {
        const std::string name = entry.path().filename().string();
        // Hidden folders belong to tools (git, editors); build trees may lie in the source tree.
        if (!entry.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
        EXPECT_NE(notes.find("`" + name + "/"), std::string::npos) << name;
    }
}

}  // namespace
