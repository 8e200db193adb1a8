// A copy of the build's install tree started offscreen with a saved login: it signs in by itself
// against the loopback service of this process unless it was started for a logout.
#include <algorithm>
#include <chrono>
#include <peers/loopback/account_services.h>
#include <proto/BaseDefine.pb.h>

#include "dist_copy.h"
#include "hang_guard.h"
#include "ferlo_host/modules_xml.h"
#include "framework/text.h"
#include "process_maps.h"

using namespace std::chrono_literals;

TEST_F(DistSignIn, SavedLoginWithAutomaticLoginSignsInByItselfButNotAfterALogout) {
    {
        running_copy logout(program(), {.arguments = {"Ferlo:logout?"}, .environment = {}});
        ASSERT_TRUE(logout.wait_for("ferlo_main: login window open", 20s)) << logout.output();
        ASSERT_TRUE(services.rpc.wait_for_call("getConfigsNoLogin", hang_guard::limit(10s)));
        EXPECT_FALSE(services.rpc.wait_for_call("loginWithAccountPwd", 300ms)) << logout.output();
    }
    running_copy start(program(), {});
    EXPECT_TRUE(start.wait_for("dlg_login::show_main_wnd() close", 30s)) << start.output();
    EXPECT_TRUE(services.rpc.wait_for_call("loginWithAccountPwd", hang_guard::limit(1s)));
    EXPECT_EQ(start.output().find(login_services::kPassword), std::string::npos);
}

// Another process of the user sends the signed-in client the leave record: the service hears the
// logout and the program ends with status 0, after the sender read its answer.
TEST_F(DistSignIn, TheLeaveRecordOfAnotherProcessLogsTheSignedInClientOutAndEndsIt) {
    running_copy host(program(), {});
    ASSERT_TRUE(host.wait_for("dlg_login::show_main_wnd() close", 30s)) << host.output();
    const auto main_window = published_window(L"ferlo_main", host.pid(), 20s);
    ASSERT_TRUE(main_window) << host.output();
    ASSERT_TRUE(services.lc.wait_for(loopback::received(proto::CID_Login), hang_guard::limit(20s)))
        << "online first";
    EXPECT_FALSE(services.lc.wait_for(loopback::received(proto::CID_Logout), 0ms));

    const auto answer = send_record(*main_window, ferlo::make_process_work(ferlo::command_leave, 0, L""));
    EXPECT_TRUE(answer) << "the sender read an answer";
    EXPECT_TRUE(services.lc.wait_for(loopback::received(proto::CID_Logout), hang_guard::limit(20s)))
        << host.output();
    EXPECT_EQ(host.wait_exit(60s), 0) << host.output();
    const std::vector<loopback::LcRecord> records = services.lc.records();
    EXPECT_EQ(std::count_if(records.begin(), records.end(), loopback::received(proto::CID_Logout)), 1);
}

// The service names a minimum version above the copy's own at the start: the login window asks
// (the box is answered unattended), the update runs (without an update server it fails and says
// so) and the program ends with status 0.
TEST_F(DistSignIn, AForcedUpdateAnnouncedAtTheStartAsksAndTheProgramEndsWithStatus0) {
    loopback::config_rpc::VersionInfo version;
    version.sid = "FERLO_TELVORANE";  // the copy's Version.ini
    version.deviceType = 1;
    version.__set_latestVersion("9.0.0.3");
    version.__set_minimumVersion("9.0.0.2");
    loopback::store_version(*services.store, version);

    running_copy host(program(), {.arguments = {"Ferlo:logout?"}, .environment = {}});
    EXPECT_EQ(host.wait_exit(120s), 0) << host.output();
    EXPECT_TRUE(services.rpc.wait_for_call("getLatestVersion", 0ms));
    const size_t notice = host.output().find("dlg_login::on_im_nofity_update(): update[1]");
    ASSERT_NE(notice, std::string::npos) << host.output();
    const size_t box = host.output().find("message box [", notice);
    ASSERT_NE(box, std::string::npos) << host.output();
    EXPECT_NE(host.output().find("9.0.0.3", box), std::string::npos) << host.output();
    EXPECT_NE(host.output().find("ferlo_main: message loop ended (0)", box), std::string::npos)
        << host.output();
}

// The main window's web pages are made when a page is first shown: a client signed in at its
// main window, no page shown, has started no browser engine (and none of its helper processes).
TEST_F(DistSignIn, SignedInAtItsMainWindowWithNoPageShownTheClientStartsNoBrowserEngine) {
    running_copy host(program(), {.arguments = {}, .environment = {{"UILIB_CONTROL_PLACES", "1"}}});
    ASSERT_TRUE(host.wait_for("dlg_login::show_main_wnd() close", 30s)) << host.output();
    // The main window painted: its pages were attached before.
    ASSERT_TRUE(host.wait_for("uilib place: ferlo_main ", 20s)) << host.output();
    ASSERT_TRUE(published_window(L"ferlo_main", host.pid(), 20s)) << host.output();
    EXPECT_EQ(host.output().find("browser engine"), std::string::npos) << host.output();
}

// What a client signed in at its main window does not show is not mapped: the video coders'
// libraries come with the first call or conference that codes video (FFmpeg's alone brings
// librsvg, x265, rav1e and a dozen more, 10 MB of a signed-in client's memory), the plug-ins the
// modules list gives for their first use with the first module that asks for one.
TEST_F(DistSignIn, SignedInAtItsMainWindowTheClientMapsNoVideoCoderLibraryAndNoFirstUsePlugin) {
    running_copy host(program(), {.arguments = {}, .environment = {{"UILIB_CONTROL_PLACES", "1"}}});
    ASSERT_TRUE(host.wait_for("dlg_login::show_main_wnd() close", 30s)) << host.output();
    ASSERT_TRUE(host.wait_for("uilib place: ferlo_main ", 20s)) << host.output();
    ASSERT_TRUE(published_window(L"ferlo_main", host.pid(), 20s)) << host.output();
    // Every module of the list was registered before the main window was made.
    ASSERT_NE(host.output().find("leave on_regist: " + (program().parent_path() / "callpad.dll").string()),
              std::string::npos)
        << host.output();
    static const char* const coders[] = {"libavcodec.", "libavutil.",  "libswscale.", "libswresample.",
                                         "libavformat.", "libopenh264.", "libx264.",    "libx265.",
                                         "librsvg-",     "libdav1d.",    "librav1e.",   "libaom.",
                                         "libSvtAv1",    "libvpx."};
    std::vector<ferlo::module_entry> plugins;
    ASSERT_TRUE(ferlo::read_modules_section((program().parent_path().parent_path() / "data/modules.xml").wstring(),
                                            L"plugins", plugins));
    std::vector<std::string> first_use;
    for (const ferlo::module_entry& entry : plugins)
        if (entry.on_first_use) first_use.push_back(qel::kx::utility::wide_to_utf8(ferlo::entry_file_name(entry.name)));
    EXPECT_FALSE(first_use.empty()) << "the list gives plug-ins for their first use";
    std::vector<std::string> mapped;
    for (const auto& [path, part] : process_tree::mapped_files(host.pid())) {
        const std::string name = process_tree::file_name(path);
        for (const char* coder : coders)
            if (name.rfind(coder, 0) == 0) mapped.push_back(name);
        if (std::find(first_use.begin(), first_use.end(), name) != first_use.end()) mapped.push_back(name);
    }
    EXPECT_TRUE(mapped.empty()) << ::testing::PrintToString(mapped);
}
