// A download's part file: the only file a download makes before it is whole, locked while its
// download lives, and taken away by the sweep only once no download holds it.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include "lone_fork.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include "temp_folder.h"
#include <unistd.h>

#include "framework/partial_file.h"

namespace {

namespace fs = std::filesystem;
using qel::kx::utility::partial_file;
using qel::kx::utility::remove_abandoned_parts;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void make_file(const fs::path& path, mode_t mode) {
    std::ofstream(path) << "kept";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// A process that ends in the middle of a download (killed, crashed) leaves its part; a part a
// download under way holds, this process's or another's, and files that only look like parts
// (another mode, a link, a folder, another form of name) stay.
TEST(PartialFile, TheSweepTakesOnlyThePartsOfDownloadsThatEnded) {
    TempFolder folder;
    const fs::path root = folder.path();
    std::string refusal;
    const pid_t child = lone_fork::fork_alone(refusal);
    ASSERT_GE(child, 0) << refusal;
    if (child == 0) {
        // The child's download ends with its process, before any destructor.
        partial_file ended((root / "big100(2).bin").string());
        FILE* stream = ended.open();
        if (stream) std::fputs("the first bytes", stream), std::fflush(stream);
        ::_exit(stream ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(names_in(root).size(), 1u);
    const std::string left = names_in(root)[0];
    EXPECT_TRUE(left.starts_with(".big100(2).bin.part-")) << left;

    partial_file live((root / "live.bin").string());
    ASSERT_NE(live.open(), nullptr);
    make_file(root / ".notes.txt.part-abc123", 0644);
    make_file(root / ".plan.txt.part-abc1234", 0600);
    fs::create_symlink(root / "live.bin", root / ".link.bin.part-Qw3rTy");
    fs::create_directory(root / ".folder.part-abcdef");
    ASSERT_EQ(::chmod((root / ".folder.part-abcdef").c_str(), 0700), 0);

    EXPECT_EQ(remove_abandoned_parts(root.string()), 1);
    const auto after = names_in(root);
    EXPECT_EQ(std::count(after.begin(), after.end(), left), 0) << "the ended download's part went";
    EXPECT_EQ(after.size(), 5u);
    EXPECT_EQ(std::count(after.begin(), after.end(), fs::path(live.temporary_path()).filename().string()), 1)
        << "the live download's part stays";

    EXPECT_TRUE(live.commit());
    EXPECT_TRUE(fs::exists(root / "live.bin"));
    EXPECT_EQ(remove_abandoned_parts(root.string()), 0);
}

// Until the commit nothing lies under the target's name, and the part is the one file the
// download made; a discard leaves the folder as it was.
TEST(PartialFile, OnePartUntilTheCommitAndNothingAfterADiscard) {
    TempFolder folder;
    const fs::path target = folder.path() / "report.pdf";
    {
        partial_file part(target.string());
        FILE* stream = part.open();
        ASSERT_NE(stream, nullptr);
        std::fputs("whole", stream);
        ASSERT_TRUE(part.flush());
        EXPECT_FALSE(fs::exists(target));
        ASSERT_EQ(names_in(folder.path()).size(), 1u);
        std::ifstream written(part.temporary_path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "whole");
        ASSERT_TRUE(part.commit());
    }
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"report.pdf"});
    {
        partial_file part(target.string());
        ASSERT_NE(part.open(), nullptr);
        part.discard();
    }
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"report.pdf"});
}

// A whole file is the user's as a file the user makes is: its bits pass the user's umask. Only the
// part is private while it is written (the sweep knows its own parts by that).
TEST(PartialFile, AWholeFilesBitsPassTheUsersUmask) {
    TempFolder folder;
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        const mode_t saved = ::umask(mask);
        const fs::path target = folder.path() / ("file-" + std::to_string(mask));
        partial_file part(target.string());
        ASSERT_NE(part.open(), nullptr);
        struct stat seen {};
        ASSERT_EQ(::stat(part.temporary_path().c_str(), &seen), 0);
        EXPECT_EQ(seen.st_mode & 0777, 0600u) << "the part";
        ASSERT_TRUE(part.commit());
        ::umask(saved);
        ASSERT_EQ(::stat(target.c_str(), &seen), 0);
        EXPECT_EQ(seen.st_mode & 0777, 0666u & ~mask) << std::oct << mask;
    }
}

}  // namespace
