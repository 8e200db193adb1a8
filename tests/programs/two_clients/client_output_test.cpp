// What the suite reads of a copy's output when it looks at it (a place to click or grab, a count of
// log lines): everything the copy wrote before the look, also what came after the last wait.
// A stand-in copy, a shell script, writes a control's place, and once told to, that control's
// new place and a log line; it tells through a pipe of its own when both are written.
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_folder.h"
#include "two_clients.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using two_clients::place;

class ClientOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkfifo(go_.c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(written_.c_str(), 0600), 0);
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "echo 'uilib place: win ctl 1 1 5 5'\n"
                                  "read told < '" << go_.string() << "'\n"
                                  "echo 'uilib place: win ctl 2 2 6 6'\n"
                                  "echo 'message box [moved]'\n"
                                  "echo both > '" << written_.string() << "'\n";
        fs::permissions(script_, fs::perms::owner_all);
        copy_ = std::make_unique<two_clients::client>(script_, folder_.path(), fs::path(), 1);
    }

    // Tells the copy to write its second part, and waits until it has (the write came back).
    void second_part_written() {
        std::ofstream(go_) << "go\n";
        std::string answer;
        std::ifstream(written_) >> answer;
        ASSERT_EQ(answer, "both");
    }

    TempFolder folder_;
    const fs::path script_ = folder_.path() / "copy.sh";
    const fs::path go_ = folder_.path() / "go";
    const fs::path written_ = folder_.path() / "written";
    std::unique_ptr<two_clients::client> copy_;
};

TEST_F(ClientOutput, ALookTakesInWhatTheCopyWroteSinceTheLastWait) {
    ASSERT_EQ(copy_->place_of("win", "ctl"), (place{1, 1, 5, 5}));
    second_part_written();
    EXPECT_EQ(copy_->place_of("win", "ctl", 0ms), (place{2, 2, 6, 6})) << "the control's last place";
    EXPECT_EQ(copy_->places_of("win", "ctl"), (std::vector<place>{{1, 1, 5, 5}, {2, 2, 6, 6}}));
    EXPECT_EQ(copy_->copy().occurrences("message box ["), 1u) << "a line written before the count";
}

}  // namespace
