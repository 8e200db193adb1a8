// What the updater window shows for each status, and what follows a run's end.
#include "mirvo_update/update_view.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <hang_guard.h>
#include <iterator>

#include "mirvo_update/update_outcomes.h"
#include "mirvo_update/update_state.h"
#include "updater_tree.h"

namespace fs = std::filesystem;
using namespace mirvo_update;

namespace {

// Each row is given the same 57, so a row that shows a percent must yield both the text "57%" and
// the number 57. The last three rows must yield an event and neither a label nor a percent text.
TEST(UpdateView, EachStatusShowsItsTextPercentOrEvent) {
    const struct {
        int32_t status;
        std::optional<std::wstring> label;
        bool percent_shown;
        // Empty in the rows that show a percent: a status has either a label with its percent, or
        // an event.
        std::optional<int> event;
    } cases[] = {
        {e_update_status_ready, L"status_0", true, {}},
        {e_update_status_init, L"status_1", true, {}},
        {e_update_status_prepare, L"status_2", true, {}},
        {e_update_status_check, L"status_3", true, {}},
        {e_update_status_update, L"status_4", true, {}},
        {e_update_status_special, L"status_4", true, {}},
        {e_update_status_clean, L"status_4", true, {}},
        {e_update_status_cleaned, L"status_4", true, {}},
        {e_update_status_succ, {}, false, kEvtUpdateSucc},
        {e_update_status_failed, {}, false, kEvtUpdateFailed},
        {e_update_status_exist, {}, false, kEvtUpdateExist},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const update_view view = view_of(c.status, 57);
        EXPECT_EQ(view.status_key, c.label);
        EXPECT_EQ(view.percent_text.has_value(), c.percent_shown);
        if (c.percent_shown) {
            EXPECT_EQ(*view.percent_text, L"57%");
            EXPECT_EQ(view.percent, 57);
        }
        EXPECT_EQ(view.event, c.event);
    }
}

TEST(UpdateOutcomes, OnlyWebAddressesAreOpened) {
    const struct {
        const wchar_t* url;
        bool web;
    } cases[] = {
        {L"https://example.org/download", true}, {L"HTTP://example.org", true}, {L"", false},
        {L"file:///etc/passwd", false},          {L"https://", false},          {L"-x https://a", false},
        {L"javascript:alert(1)", false},         {L"/usr/bin/xterm", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_web_address(c.url), c.web) << c.url;
}

class UpdateOutcome : public UpdaterTree {};

// The client is a script that writes its working folder into the marker, so one file tells both
// that it ran and where.
TEST_F(UpdateOutcome, TheUpdatedClientIsStartedByItsPath) {
    init();
    const fs::path marker = top() / "started";
    const fs::path client = bin() / "Mirvo";
    write_bytes(client, "#!/bin/sh\npwd > '" + marker.string() + "'\n");
    fs::permissions(client, fs::perms::owner_all);

    ASSERT_TRUE(start_client(state.folders));
    // The client runs on its own: its mark is waited for.
    std::string folder;
    // An empty read means "not yet": the shell creates the marker for the redirection before pwd
    // has written to it.
    EXPECT_TRUE(hang_guard::poll_until(
        [&] {
            std::ifstream in(marker);
            folder.assign(std::istreambuf_iterator<char>(in), {});
            return !folder.empty();
        },
        std::chrono::seconds(5), std::chrono::milliseconds(10)));
    // The expected path is canonical because the folder the script prints may have its links
    // resolved; the newline is pwd's own.
    EXPECT_EQ(folder, fs::canonical(bin()).string() + "\n");
    EXPECT_TRUE(logged(L"dlg_main::on_succ start_by_shell=0!"));
}

}  // namespace
