// An idle client idles: each page and window a user reaches, once shown, comes to rest. The copy
// writes a line at each layout and paint of a window (UILIB_PASSES); a window at rest writes none
// over several X round trips in a row, while a control that asks for a layout as it is laid out
// keeps its window laying out and painting for good (a processor or more of an idle client).
#include <algorithm>
#include <string_view>

#include "directory_tab.h"
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;

constexpr std::string_view kPass = "uilib pass: ";
constexpr int kQuietRoundTrips = 200;
// What a rest counts: every pass, or the layouts alone (a window showing video paints its frames).
enum class counted { passes, layouts };

class IdleX11 : public TwoClients {
protected:
    void SetUp() override {
        TwoClients::SetUp();
        user_ = sign_in(accounts[0], 1, {{"UILIB_PASSES", "1"}});
    }

    // The passes written since `since` (the layouts alone when asked), one line each.
    std::string passes_since(size_t since, counted which) {
        user_->mark();
        const std::string& output = user_->copy().output();
        std::string found;
        for (size_t at = output.find(kPass, since); at != std::string::npos; at = output.find(kPass, at + 1)) {
            const std::string line = output.substr(at, output.find('\n', at) - at + 1);
            if (which == counted::passes || line.ends_with(" layout\n")) found += line;
        }
        return found;
    }

    // True once kQuietRoundTrips X round trips in a row saw no pass of any window of the copy
    // (waited for up to the hang guard's floor): the pages and windows shown are at rest. What
    // kept passing last, on failure. A window that lays itself out again and again does so at the pace of its paints
    // (a frame of the display, longer than a round trip): a few round trips in a row may see none
    // of its passes, many never do.
    ::testing::AssertionResult comes_to_rest(const char* what, counted which = counted::passes) {
        int quiet = 0;
        std::string last;
        const bool rested = keep_trying([&] {
            const size_t before = user_->mark();
            user_->settle();
            last = passes_since(before, which);
            quiet = last.empty() ? quiet + 1 : 0;
            return quiet >= kQuietRoundTrips;
        });
        if (rested) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << " keeps laying out or painting:\n" << last.substr(0, 2000);
    }

    // Clicks the control of the main window and waits until the copy is at rest.
    ::testing::AssertionResult open(const std::string& window_class, const std::string& name) {
        user_->raise_main();
        if (!user_->click(window_class, name)) return ::testing::AssertionFailure() << "no " << name << " to click";
        return comes_to_rest(name.c_str());
    }

    std::unique_ptr<client> user_;
};

// The rows of a list in the main window by their "name" labels (rows share the names of their
// controls) inside `list`, top to bottom.
std::vector<place> rows_in(client& who, const place& list) {
    std::vector<place> rows;
    for (const place& at : who.places_of("ferlo_main", "name"))
        if (at.top >= list.top && at.bottom <= list.bottom && at.left >= list.left && at.right <= list.right)
            rows.push_back(at);
    std::sort(rows.begin(), rows.end(), [](const place& a, const place& b) { return a.top < b.top; });
    return rows;
}

TEST_F(IdleX11, EveryPageAndWindowAUserReachesComesToRest) {
    ASSERT_TRUE(comes_to_rest("the main window after sign-in"));
    // Each main tab.
    for (const char* tab : {"peoplepane", "orgpane", "discovery", "message"}) {
        SCOPED_TRACE(tab);
        EXPECT_TRUE(open("ferlo_main", tab));
    }
    // The business notices: 办公 (the second session row), then its 审批 with the notice page.
    {
        const std::optional<place> sessions = user_->place_of("ferlo_main", "tree_message");
        ASSERT_TRUE(sessions);
        const std::vector<place> rows = rows_in(*user_, *sessions);
        ASSERT_GE(rows.size(), 2u);
        const size_t before = user_->mark();
        ASSERT_TRUE(user_->click_at(rows[1].centre_x(), rows[1].centre_y()));
        const std::optional<place> kinds = user_->place_since(before, "ferlo_main", "tree_busi");
        ASSERT_TRUE(kinds) << user_->copy().output().substr(before);
        ASSERT_TRUE(comes_to_rest("the notice groups"));
        const std::vector<place> types = rows_in(*user_, *kinds);
        ASSERT_FALSE(types.empty());
        const size_t opened = user_->mark();
        ASSERT_TRUE(user_->click_at(types[0].centre_x(), types[0].centre_y()));
        ASSERT_TRUE(user_->place_since(opened, "ferlo_main", "busi_notice@right_panel"))
            << user_->copy().output().substr(opened);
        EXPECT_TRUE(comes_to_rest("the business-notice page"));
    }
    // The directory's department page.
    {
        const std::optional<directory_tab> tab = directory_tab::show(*user_, 1, folder_.path().string());
        ASSERT_TRUE(tab);
        // The row answers once the directory filled the tree.
        const place department = tab->department();
        bool shown = false;
        for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
            const size_t before = user_->mark();
            ASSERT_TRUE(user_->click_at(department.left + 80, department.centre_y()));
            shown = user_->place_since(before, "ferlo_main", "lbl_dep_member_count", 2s).has_value();
        }
        EXPECT_TRUE(shown) << "the department page";
        EXPECT_TRUE(comes_to_rest("the department page"));
        ASSERT_TRUE(tab->open_department(*user_));
        EXPECT_TRUE(comes_to_rest("the directory's open department"));
    }
    // A chat and its history.
    {
        const size_t before = user_->mark();
        ASSERT_TRUE(user_->open_chat(accounts[1].user));
        ASSERT_TRUE(user_->place_since(before, kChatWindow, "opt_message")) << user_->copy().output().substr(before);
        EXPECT_TRUE(comes_to_rest("the chat window"));
        user_->raise(accounts[1].name);
        ASSERT_TRUE(user_->click(kChatWindow, "opt_message"));
        EXPECT_TRUE(user_->place_since(before, kChatWindow, "opt_search"));
        EXPECT_TRUE(comes_to_rest("the chat's history"));
    }
    // The conference from the department page: its video panes show frames as they come, so only
    // its layouts have to stop.
    {
        user_->raise_main();
        const size_t before = user_->mark();
        ASSERT_TRUE(user_->click("ferlo_main", "cmd_btn_video_meeting"));
        ASSERT_TRUE(user_->place_since(before, "DlgWrapper", "btn_add_member", 60s))
            << user_->copy().output().substr(before);
        EXPECT_TRUE(comes_to_rest("the conference window", counted::layouts));
    }
    // The settings window.
    {
        const size_t before = user_->mark();
        user_->raise_main();
        ASSERT_TRUE(user_->click("ferlo_main", "main_setting"));
        ASSERT_TRUE(user_->place_since(before, "dlg_setting", "opt_setting_basic"));
        EXPECT_TRUE(comes_to_rest("the settings window"));
    }
}

}  // namespace
