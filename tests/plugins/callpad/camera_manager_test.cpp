// The camera manager over "camera.xml" in a temporary account folder and a scripted enumeration.
#include "camera_manager.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "framework/text.h"
#include "temp_folder.h"

namespace qel::callpad {
namespace {

class CameraManager : public ::testing::Test {
protected:
    std::wstring path() const { return kx::utility::utf8_to_wide((folder_.path() / "camera.xml").string()); }
    void write(const std::string& xml) { std::ofstream(folder_.path() / "camera.xml") << xml; }
    std::string read() const {
        std::ifstream in(folder_.path() / "camera.xml");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    camera_manager make() {
        return camera_manager(path(), [this] { return present_; });
    }
    static std::vector<std::wstring> names(camera_manager& cameras) {
        std::vector<camera_entry> listed;
        cameras.list_cameras(listed);
        std::vector<std::wstring> out;
        for (const camera_entry& entry : listed)
            out.push_back(entry.name + L"#" + std::to_wstring(entry.index));
        return out;
    }

    TempFolder folder_;
    std::vector<std::wstring> present_;
};

TEST_F(CameraManager, SavedCamerasGoneAreDroppedNewOnesAppendedAndTheChoiceKept) {
    write(
        "<camera><dev><name>罗技 C920</name><id>1</id></dev><dev><name>Gone</name><id>0</id></dev></camera>");
    present_ = {L"Built-in", L"罗技 C920"};
    camera_manager cameras = make();
    cameras.init();
    EXPECT_EQ(cameras.selected_camera(), 1) << "the file's first camera";
    EXPECT_EQ(names(cameras), (std::vector<std::wstring>{L"罗技 C920#1", L"Built-in#0"}));
    EXPECT_FALSE(cameras.contains(L"罗技 C920", 0));
    EXPECT_TRUE(cameras.contains(L"Gone", 0)) << "kept in memory while absent";

    cameras.select_camera(L"Built-in", 0);
    EXPECT_EQ(cameras.selected_camera(), 0);
    cameras.select_camera(L"Nobody", 3);
    EXPECT_EQ(cameras.selected_camera(), 0) << "an unknown camera changes nothing";
    cameras.save_to_file();
    EXPECT_EQ(read(),
              "<camera>\n    <dev>\n        <name>Built-in</name>\n        <id>0</id>\n    </dev>\n"
              "    <dev>\n        <name>罗技 C920</name>\n        <id>1</id>\n    </dev>\n</camera>\n");

    // Reopened: the last choice first, the absent camera gone for good.
    camera_manager again = make();
    again.init();
    EXPECT_EQ(again.selected_camera(), 0);
    EXPECT_EQ(names(again), (std::vector<std::wstring>{L"Built-in#0", L"罗技 C920#1"}));
    EXPECT_FALSE(again.contains(L"Gone", 0));
}

TEST_F(CameraManager, FileAndEnumerationEdgeCases) {
    // An "id" before its "name" reads as 0; two cameras of one name are two entries; a moved
    // camera is a new entry and its old one is not written back.
    write(
        "<camera><dev><id>5</id><name>Early</name></dev><dev><name>Twin</name><id>0</id></dev><dev><id>2</id>"
        "</dev><dev><name></name><id>3</id></dev></camera>");
    present_ = {L"Twin", L"Twin", L"Early"};
    camera_manager cameras = make();
    cameras.init();
    EXPECT_TRUE(cameras.contains(L"Early", 0));
    EXPECT_EQ(names(cameras), (std::vector<std::wstring>{L"Twin#0", L"Twin#1", L"Early#2"}));
    EXPECT_EQ(cameras.entries().size(), 4u) << "the devs without a name or with an empty one are skipped";

    // No camera present: a root without children is written; an empty list writes nothing.
    present_.clear();
    std::vector<camera_entry> none;
    EXPECT_EQ(cameras.list_cameras(none), 0u);
    cameras.save_to_file();
    EXPECT_EQ(read(), "<camera />\n");
    std::filesystem::remove(folder_.path() / "camera.xml");
    camera_manager empty = make();
    empty.init();
    empty.save_to_file();
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "camera.xml"));
}

}  // namespace
}  // namespace qel::callpad
