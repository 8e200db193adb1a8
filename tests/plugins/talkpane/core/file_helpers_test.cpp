/*
 * Checks the path and file helpers against fixed tables of texts and against real files. The size,
 * name and path tables are text in and text out, so the files they mention need not exist. The
 * disk tests build their tree with std::filesystem first and then ask the helpers about it, each
 * in a TempFolder of its own.
 */
#include "talkpane/file_helpers.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "temp_folder.h"

using namespace qel::talkpane;

namespace {

TEST(FileHelpers, SizeTexts) {
    // The unit is chosen before rounding: 1048575 bytes is 1023.999 KB, still below the step to
    // MB, and prints as 1024.00KB. A negative size stays in bytes.
    const std::pair<int64_t, const wchar_t*> cases[] = {
        {0, L"0.00B"},           {1023, L"1023.00B"},     {1024, L"1.00KB"},
        {1048575, L"1024.00KB"}, {1048576, L"1.00MB"},    {1073741823, L"1024.00MB"},
        {1073741824, L"1.00GB"}, {5368709120, L"5.00GB"}, {-5, L"-5.00B"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(format_file_size(bytes), text) << bytes;
}

TEST(FileHelpers, ShortenedNames) {
    // The limit applies to the part before the last dot. Its 26 letters stay whole, while 27
    // characters become the first 23, three dots and the last 2. In the last row that part is just
    // a.b, so a name of 30 characters is left alone.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"abcdefghijklmnopqrstuvwxyz.txt", L"abcdefghijklmnopqrstuvwxyz.txt"},
        {L"abcdefghijklmnopqrstuvwxyz0.txt", L"abcdefghijklmnopqrstuvw...z0.txt"},
        {L"abcdefghijklmnopqrstuvwxyz0", L"abcdefghijklmnopqrstuvw...z0"},
        {L"short", L"short"},
        {L"a.b.abcdefghijklmnopqrstuvwxyz", L"a.b.abcdefghijklmnopqrstuvwxyz"},
    };
    for (const auto& [name, shortened] : cases) EXPECT_EQ(shorten_file_name(name), shortened) << name;
}

TEST(FileHelpers, NamesAndFoldersOfPaths) {
    const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {L"C:/x/y.doc", L"y.doc"},   {L"y.doc", L"y.doc"}, {L"x\\..\\y", L"y"},
        {L"C:\\a\\b.txt", L"b.txt"}, {L"a/b\\c", L"c"},    {L"dir/", L""},
    };
    for (const auto& [path, name] : names) EXPECT_EQ(get_file_name(path), name) << path;
    EXPECT_EQ(get_dir_path(L"C:\\a\\b.txt"), L"C:\\a\\");
    EXPECT_EQ(get_dir_path(L"C:/a/b.txt"), L"C:/a/");
    EXPECT_EQ(get_dir_path(L"b.txt"), L"");
    TempFolder folder;
    EXPECT_EQ(get_dir_path(folder.wide("")), folder.wide(""));
}

TEST(FileHelpers, UniquePaths) {
    TempFolder folder;
    std::ofstream(folder.path() / "b.txt") << "x";
    std::ofstream(folder.path() / "b(1).txt") << "x";
    std::filesystem::create_directories(folder.path() / "d");
    std::filesystem::create_directories(folder.path() / "v.1");
    // b.txt and b(1).txt are both taken, so the count moves on to 2 and goes in front of the
    // extension.
    EXPECT_EQ(make_unique_path(folder.wide("b.txt"), false), folder.wide("b(2).txt"));
    EXPECT_EQ(make_unique_path(folder.wide("d"), true), folder.wide("d(1)"));
    EXPECT_EQ(make_unique_path(folder.wide("new.txt"), false), folder.wide("new.txt"));
    std::ofstream(folder.path() / "v.1" / "data") << "x";
    EXPECT_EQ(make_unique_path(folder.wide("v.1/data"), false), folder.wide("v.1/data(1)"))
        << "the dot of a folder above the file is not an extension";
}

TEST(FileHelpers, SizesEmptinessAndLocks) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "empty" / "sub");
    // Files of zero length do not count as content, not even one in a subfolder.
    std::ofstream(folder.path() / "empty" / "zero.txt");
    std::ofstream(folder.path() / "empty" / "sub" / "zero2.txt");
    EXPECT_TRUE(is_folder_empty(folder.wide("empty")));
    EXPECT_TRUE(is_folder_empty(folder.wide("missing")));

    // Exactly 4 GiB: the low 32 bits of its size are 0, yet the folder holds data.
    std::filesystem::create_directories(folder.path() / "big");
    const auto big = folder.path() / "big" / "sparse.bin";
    std::ofstream(big).close();
    std::filesystem::resize_file(big, 4294967296ull);
    EXPECT_FALSE(is_folder_empty(folder.wide("big")));
    EXPECT_EQ(get_file_size(folder.wide("big/sparse.bin")), 4294967296ll);
    // A missing file and a folder both give -1, which keeps them apart from a real file of 0
    // bytes.
    EXPECT_EQ(get_file_size(folder.wide("missing.bin")), -1);
    EXPECT_EQ(get_file_size(folder.wide("big")), -1);

    EXPECT_TRUE(is_directory(folder.wide("big")));
    EXPECT_FALSE(is_directory(folder.wide("big/sparse.bin")));
    EXPECT_FALSE(is_file_locked(folder.wide("big/sparse.bin")));
    // The preset text shows that the out parameter is left alone when no locked file is found.
    std::wstring name = L"untouched";
    EXPECT_FALSE(find_locked_file(folder.wide(""), name));
    EXPECT_EQ(name, L"untouched");
    EXPECT_FALSE(show_in_folder(folder.wide("missing/x.txt")));
}

}  // namespace
