/*
 * Checks the MD5 class against known digests, first on buffers in memory and then on files in a
 * scratch folder. The buffer tests fix the digest itself, through a helper that hashes a whole
 * string in one call. The piecewise and file tests then use that helper as their reference, so a
 * fault in it shows up there too. The file tests also cover progress reports, stopping through the
 * callback or the cancel flag, and failed opens and reads.
 */
#include "framework/md5.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "rfc1321_suite.h"
#include "test_helpers.h"

namespace {

std::string digest_of(const std::string& input) {
    CMD5 md5;
    // 32 hex digits and the terminating null.
    char out[33];
    EXPECT_TRUE(md5.md5_buffer(input.data(), input.size(), out));
    return out;
}

TEST(Md5, Rfc1321SuiteAndPaddingBoundaries) {
    for (const Rfc1321Case& c : rfc1321_suite) EXPECT_EQ(digest_of(c.input), c.digest) << c.input;
    struct Case {
        std::string input;
        const char* digest;
    };
    // Padding adds one byte and an 8-byte length to fill 64-byte blocks: 55 + 1 + 8 = 64 still
    // fits one block, 56 spills into a second, and 64 needs a whole block of padding.
    const Case cases[] = {
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    };
    for (const auto& c : cases) EXPECT_EQ(digest_of(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(Md5, PiecesGiveTheSameDigestAndFinalDoesNotReset) {
    const std::string input(200, 'z');
    CMD5 md5;
    // 7 does not divide 64, so pieces straddle block boundaries; 200 = 28 * 7 + 4, so the last
    // piece is 4 bytes.
    for (size_t at = 0; at < input.size(); at += 7)
        md5.update(input.data() + at, std::min<size_t>(7, input.size() - at));
    char first[33];
    char second[33];
    ASSERT_TRUE(md5.final_hex(first));
    ASSERT_TRUE(md5.final_hex(second));
    EXPECT_EQ(std::string(first), digest_of(input));
    EXPECT_STREQ(first, second);
}

class Md5File : public ScratchFolder {
protected:
    std::wstring make_file(const std::string& name, const std::string& content) {
        const auto path = folder_ / name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        return path.wstring();
    }
};

struct RecordingCallback : IStatusCallback {
    int32_t on_progress(uint64_t done, uint64_t size) override {
        calls.emplace_back(done, size);
        return answer;
    }
    // Returned from each report: 0 lets the digest go on, -1 stops it.
    int32_t answer = 0;
    std::vector<std::pair<uint64_t, uint64_t>> calls;
};

TEST_F(Md5File, DigestsTheWholeFileAndReportsProgressPerBlock) {
    // Two full 65536-byte blocks and a 10-byte rest, hence three reports, the last with done equal
    // to size.
    const std::string content(65536 * 2 + 10, 'q');
    const std::wstring path = make_file("data.bin", content);
    RecordingCallback progress;
    CMD5 md5;
    md5.status_callback = &progress;
    char out[33];
    ASSERT_TRUE(md5.md5_file(path.c_str(), out));
    EXPECT_EQ(std::string(out), digest_of(content));
    ASSERT_EQ(progress.calls.size(), 3u);
    const std::pair<uint64_t, uint64_t> last{content.size(), content.size()};
    EXPECT_EQ(progress.calls.back(), last);

    CMD5 empty;
    ASSERT_TRUE(empty.md5_file(make_file("empty.bin", "").c_str(), out));
    EXPECT_STREQ(out, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(Md5File, StopsAndFailsWhenTheCallbackAnswersMinusOne) {
    const std::wstring path = make_file("data.bin", std::string(65536 * 3, 'q'));
    RecordingCallback progress;
    progress.answer = -1;
    CMD5 md5;
    md5.status_callback = &progress;
    char out[33] = "untouched";
    EXPECT_FALSE(md5.md5_file(path.c_str(), out));
    // Three blocks were there to read; a single report shows the stop came after the first.
    EXPECT_EQ(progress.calls.size(), 1u);
    EXPECT_STREQ(out, "untouched");
}

TEST_F(Md5File, CancelFlagStopsANonEmptyFileAndIsCleared) {
    CMD5 md5;
    md5.cancel = 1;
    char out[33];
    EXPECT_FALSE(md5.md5_file(make_file("data.bin", "abc").c_str(), out));
    EXPECT_EQ(md5.cancel.load(), 0);

    // With no data to read the flag neither stops the digest nor is cleared, so it stays 1.
    CMD5 on_empty;
    on_empty.cancel = 1;
    EXPECT_TRUE(on_empty.md5_file(make_file("empty.bin", "").c_str(), out));
    EXPECT_EQ(on_empty.cancel.load(), 1);
}

TEST_F(Md5File, MissingFileAndReadErrorFail) {
    RecordingCallback progress;
    CMD5 md5;
    md5.status_callback = &progress;
    char out[33] = "untouched";
    EXPECT_FALSE(md5.md5_file((folder_ / "missing.bin").wstring().c_str(), out));
    EXPECT_TRUE(progress.calls.empty());
    // A directory opens but every read fails.
    EXPECT_FALSE(md5.md5_file(folder_.wstring().c_str(), out));
    EXPECT_STREQ(out, "untouched");
}

}  // namespace
