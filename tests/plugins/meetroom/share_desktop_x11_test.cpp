// The share-desktop dialog on a private X server (Xvfb, 640 x 480): a share started from the
// dialog publishes the captured screen to nginx-rtmp, where ffprobe sees it; nginx going away
// mid-share brings the dialog back to its idle state with the failure's message.
#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "peers/nginx_peer.h"
#include "peers/run_tool.h"
#include "share_desktop_fixture.h"

namespace {

using namespace conf_window_fixture;
using namespace qel::meetroom;

// ffprobe's view of a live stream while it is published (at most 30 s).
std::string probe(const peers::nginx_peer& nginx, const std::string& stream) {
    const std::string out = nginx.scratch_folder() + "/" + stream + ".txt";
    const pid_t pid = peers::start_tool({"ffprobe", "-v", "error", "-analyzeduration", "3000000", "-show_entries",
                                         "stream=codec_name,width,height", "-of", "default=nw=1",
                                         nginx.rtmp_url(stream)},
                                        out);
    if (pid <= 0) return {};
    int status = 0;
    if (!uitest::pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000)) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    std::ifstream in(out);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ShareDesktopX11 : public ShareDesktopTest {};

TEST_F(ShareDesktopX11, AShareOfTheScreenReachesTheServerAndItsLossShowsTheFailure) {
    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    ASSERT_TRUE(nginx.running()) << nginx.error();
    DlgShareDesktop& dialog = open_dialog(L"127.0.0.1:" + std::to_wstring(nginx.rtmp_port()), L"desk");
    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"btn_start"));
    ASSERT_TRUE(dialog.running()) << "the capture of the X screen started";
    EXPECT_EQ(tips(dialog), language(L"share_desktop_running"));

    const std::string report = probe(nginx, "desk");
    EXPECT_NE(report.find("codec_name=h264"), std::string::npos) << report;
    EXPECT_NE(report.find("width=640"), std::string::npos) << report;
    EXPECT_NE(report.find("height=480"), std::string::npos) << report;
    EXPECT_TRUE(dialog.running()) << "reading the stream leaves the share running";

    nginx.stop_nginx();
    ASSERT_TRUE(uitest::pump_until([&] { return !dialog.running(); }, 20000)) << "the loss ends the share";
    EXPECT_EQ(tips(dialog), language(L"share_desktop_err_fail"));
    EXPECT_TRUE(shows_in(dialog, L"btn_start"));
    EXPECT_FALSE(shows_in(dialog, L"btn_stop"));
    EXPECT_TRUE(control(dialog, L"check_open_audio")->IsEnabled());
    EXPECT_EQ(log_->count(L"DlgShareDesktop::OnEventScreenCaptureErr(): err["), 1);

    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"btnSysClose"));
    EXPECT_TRUE(uitest::pump_until([] { return DlgShareDesktop::Current() == nullptr; }, 5000));
}

// With no server in the settings the user types one as the settings name it, host and port: the
// share publishes there as it would to the setting's.
TEST_F(ShareDesktopX11, AServerTypedAsHostAndPortTakesTheShare) {
    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    ASSERT_TRUE(nginx.running()) << nginx.error();
    DlgShareDesktop& dialog = open_dialog(L"", L"");
    EXPECT_EQ(control(dialog, L"edit_rtmp_url")->GetText().str(), L"");
    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"edit_rtmp_url"));
    uitest::type_text(dialog, L"127.0.0.1:" + std::to_wstring(nginx.rtmp_port()));
    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"edit_rtmp_stream"));
    uitest::type_text(dialog, L"typed");
    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"btn_start"));
    ASSERT_TRUE(dialog.running()) << tips(dialog);
    EXPECT_EQ(tips(dialog), language(L"share_desktop_running"));
    const std::string report = probe(nginx, "typed");
    EXPECT_NE(report.find("codec_name=h264"), std::string::npos) << report;

    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"btnSysClose"));
    EXPECT_TRUE(uitest::pump_until([] { return DlgShareDesktop::Current() == nullptr; }, 5000));
}

}  // namespace
