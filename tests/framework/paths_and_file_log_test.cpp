#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "framework/path.h"
#include "framework/simple_file_log.h"
#include "framework/text.h"
#include "test_helpers.h"
#include "winport/clock.h"

namespace {

using namespace qel::kx::utility;
namespace fs = std::filesystem;

class PathHelpers : public ScratchFolder {
protected:
    std::wstring under(const std::wstring& relative) const { return folder_.wstring() + L"/" + relative; }
};

TEST_F(PathHelpers, DirectoryTestIgnoresSeparatorStyleAndRejectsFiles) {
    fs::create_directories(folder_ / "a" / "b");
    std::ofstream(folder_ / "file.txt") << "x";
    EXPECT_TRUE(is_dir_exist(under(L"a/b/").c_str()));
    EXPECT_TRUE(is_dir_exist(under(L"a\\b").c_str()));
    EXPECT_FALSE(is_dir_exist(under(L"file.txt").c_str()));
    EXPECT_FALSE(is_dir_exist(under(L"missing").c_str()));
    EXPECT_FALSE(is_dir_exist(nullptr));
    EXPECT_TRUE(is_dir_exist(L"/"));
}

TEST_F(PathHelpers, TreeCreationStopsAtTheLastSeparator) {
    EXPECT_TRUE(create_dir_tree(under(L"x/y/").c_str()));
    EXPECT_TRUE(fs::is_directory(folder_ / "x" / "y"));
    EXPECT_FALSE(create_dir_tree(under(L"p/q").c_str()));
    EXPECT_TRUE(fs::is_directory(folder_ / "p"));
    EXPECT_FALSE(fs::exists(folder_ / "p" / "q"));
    // Nothing is cut: a path longer than any fixed buffer still works.
    const std::wstring deep = under(std::wstring(120, L'd') + L"/" + std::wstring(120, L'e') + L"/" +
                                    std::wstring(120, L'f') + L"/");
    EXPECT_TRUE(create_dir_tree(deep.c_str()));
}

TEST(PathText, ParentFolderAndFileName) {
    struct Parent {
        std::wstring path;
        bool found;
        std::wstring result;
    };
    const Parent parents[] = {
        {L"/a/b/", true, L"/a/"}, {L"/a/b", true, L"/a/"},   {L"name", false, L"name"},
        {L"/", false, L"/"},      {L"a\\b\\", true, L"a\\"},
    };
    for (auto c : parents) {
        std::wstring path = c.path;
        EXPECT_EQ(to_parent_dir(path), c.found) << c.path;
        EXPECT_EQ(path, c.result) << c.path;
    }
    EXPECT_EQ(file_name_of_path(L"/x/archive.tar.gz", true), L"archive.tar");
    EXPECT_EQ(file_name_of_path(L"C:\\x\\archive.tar.gz", false), L"archive.tar.gz");
    EXPECT_EQ(file_name_of_path(L"/x/.profile", true), L".profile");
    EXPECT_EQ(file_name_of_path(L"plain", true), L"plain");
    const std::wstring program_dir = get_module_dir();
    ASSERT_FALSE(program_dir.empty());
    EXPECT_EQ(program_dir.back(), L'/');
    EXPECT_TRUE(is_dir_exist(program_dir.c_str()));
}

class SimpleFileLog : public PathHelpers {
protected:
    std::u16string read_utf16(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::u16string text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }
};

TEST_F(SimpleFileLog, OneFilePerDayInUtf16WithTimePrefix) {
    winport::ManualClock clock(std::chrono::system_clock::from_time_t(local_epoch(2026, 5, 4, 23, 59)));
    winport::ScopedClock installed(clock);
    simple_file_log log;
    log.set_location(folder_.wstring() + L"/", L"download_update");

    EXPECT_TRUE(log.write(L"first %d \u4E2D", 1));
    EXPECT_TRUE(log.write(L"%ls", L"second"));
    EXPECT_FALSE(log.write(L"%ls", L""));
    clock.advance(std::chrono::minutes(2));
    EXPECT_TRUE(log.write(L"next day"));

    const std::u16string first_day = read_utf16(folder_ / "download_update_20260504.log");
    EXPECT_EQ(first_day, u"<05-04 23:59:00.000> first 1 \u4E2D\r\n<05-04 23:59:00.000> second\r\n");
    EXPECT_EQ(read_utf16(folder_ / "download_update_20260505.log"), u"<05-05 00:01:00.000> next day\r\n");
}

TEST_F(SimpleFileLog, ConcurrentWritesKeepLinesWhole) {
    simple_file_log log;
    log.set_location(folder_.wstring() + L"/", L"shared");
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&log, w] {
            for (int i = 0; i < 200; ++i) log.write(L"writer %d line %d", w, i);
        });
    for (auto& t : writers) t.join();

    fs::path file = *fs::directory_iterator(folder_);
    const std::wstring text = utf16_to_wide(read_utf16(file));
    size_t lines = 0;
    for (size_t at = 0; (at = text.find(L"\r\n", at)) != std::wstring::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 800u);
    EXPECT_EQ(text.find(L"\r\n<", 0) != std::wstring::npos, true);
    EXPECT_EQ(text.find(L"line", 0) < text.find(L"\r\n"), true);
}

TEST_F(SimpleFileLog, UnopenableFileFailsAndTheNextWriteTriesAgain) {
    simple_file_log log;
    log.set_location(folder_.wstring() + L"/missing/", L"x");
    EXPECT_FALSE(log.write(L"lost"));
    fs::create_directories(folder_ / "missing");
    EXPECT_TRUE(log.write(L"kept"));
}

}  // namespace
