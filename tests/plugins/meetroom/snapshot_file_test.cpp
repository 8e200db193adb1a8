// The invitation's snapshot file: its name, its unique temporary file, and a body that is no image.
#include "snapshot_file.h"

#include <QImage>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <uilib/dispatcher.h>

#include "temp_folder.h"

namespace {

using qel::meetroom::snapshot_file_name;
using qel::meetroom::store_snapshot;
namespace fs = std::filesystem;

// Cuts each wide character to one byte, which is enough for ASCII text such as the hexadecimal
// file names here.
std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Counts every direct entry of the folder, so a leftover temporary file shows up whatever its
// name.
int files_in(const fs::path& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

// The digest is taken over UTF-16 units, two bytes for each of these characters. Where wchar_t has
// four bytes, hashing the wide string's own memory would give another name.
TEST(SnapshotFile, TheNameIsTheDigestOfTheUrlsUtf16Bytes) {
    EXPECT_EQ(snapshot_file_name(L"http://pic/1.png"), L"9f20a1f92006e417d5ae5edd8d959e81");
    EXPECT_NE(snapshot_file_name(L"http://pic/2.png"), snapshot_file_name(L"http://pic/1.png"));
}

TEST(SnapshotFile, TwoDownloadsOfOneUrlWriteFilesOfTheirOwnAndLeaveOnePicture) {
    UiLib::Dispatcher::GetMainThreadId();
    TempFolder folder;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const std::string png = (folder.path() / "source.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    std::ifstream source(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    // The source picture lay in the same folder; with it removed, the final count covers only what
    // the two downloads leave.
    fs::remove(png);

    // Both writers are inside their fetch at once, each writing slowly into the stream it was given.
    std::atomic<int> inside{0};
    // Sized before the threads start, so each one writes its own element without a lock and the
    // vector does not move.
    std::vector<FILE*> streams(2);
    const auto fetch_into = [&](int which) {
        // The index is captured by value because the outer lambda's parameter ends when it
        // returns; the other names refer to locals of the test, which outlive both threads.
        return [&, which](const std::wstring&, FILE* stream) {
            streams[which] = stream;
            // Each thread waits after this until the other has arrived, so both streams are open
            // together. Both calls must therefore reach their fetch: if one returned without it,
            // the other would wait forever.
            ++inside;
            while (inside < 2) std::this_thread::yield();
            for (char byte : bytes) std::fputc(byte, stream);
            return true;
        };
    };
    const std::wstring url = L"http://pic/1.png";
    const std::wstring where = folder.path().wstring();
    bool first = false, second = false;
    std::thread a([&] { first = store_snapshot(where, url, fetch_into(0)); });
    std::thread b([&] { second = store_snapshot(where, url, fetch_into(1)); });
    // The results and the streams are read only after both joins, when no thread can write them
    // any more.
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    // Both streams were open at the same moment, so different pointers mean different open files.
    EXPECT_NE(streams[0], streams[1]);
    const fs::path stored = folder.path() / narrow(snapshot_file_name(url));
    // Decoding to 64 x 48 shows that the stored file is a readable picture under the name derived
    // from the URL.
    EXPECT_EQ(QImage(QString::fromStdString(stored.string())).size(), QSize(64, 48));
    EXPECT_EQ(files_in(folder.path()), 1) << "no temporary file is left";
}

TEST(SnapshotFile, ABodyThatIsNoImageIsDeletedAndNotCached) {
    UiLib::Dispatcher::GetMainThreadId();
    TempFolder folder;
    const bool stored = store_snapshot(folder.path().wstring(), L"http://pic/3.png",
                                       [](const std::wstring&, FILE* stream) {
                                           // The fetch itself reports success, so the refusal has
                                           // to come from the content, which does not decode as an
                                           // image.
                                           std::fputs("<html>not found</html>", stream);
                                           return true;
                                       });
    EXPECT_FALSE(stored);
    EXPECT_EQ(files_in(folder.path()), 0);
    // The same URL once more, now with a fetch that fails without writing a byte.
    EXPECT_FALSE(store_snapshot(folder.path().wstring(), L"http://pic/3.png",
                                [](const std::wstring&, FILE*) { return false; }));
    EXPECT_EQ(files_in(folder.path()), 0) << "a failed fetch leaves nothing";
}

}  // namespace
