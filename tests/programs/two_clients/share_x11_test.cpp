// Sharing the screen from an installed copy: the share dialog opened from the service's meeting
// page (the work desk's entry 会议, its 共享桌面), its publish address as the local service offers
// it, the stream key typed; the service's RTMP server receives the screen the copy shows, and the
// dialog's stop ends the stream there. No member watches the share through the client: the dialog
// only publishes (docs/meetroom.md), so the stream's end is read at the server.
#include <fstream>

#include "drawn_block.h"
#include "peers/run_tool.h"
#include "screen_grab.h"
#include "two_clients.h"

using namespace std::chrono_literals;

namespace two_clients {

namespace {

// Whether more than half of the image is near one of the colours (a button's, plain or under the
// pointer).
bool mostly(const QImage& image, QColor plain, QColor hot) {
    const long area = static_cast<long>(image.width()) * image.height();
    return area > 0 && 2 * (pixels_of_colour(image, plain) + pixels_of_colour(image, hot)) > area;
}

class ShareX11 : public TwoClients {
protected:
    ShareX11() { service_arguments_ = {"--rtmp-port", "0"}; }

    void SetUp() override {
        TwoClients::SetUp();
        a_ = sign_in(accounts[0]);
    }

    // A's share dialog, opened from the service's meeting page in A's browser window.
    bool open_share_dialog() {
        if (!a_->click("ferlo_main", "discovery")) return false;
        const std::optional<place> desk = a_->place_of("ferlo_main", "web_ctrl@discovery");
        const std::optional<place> entry = desk ? drawn_block(*desk, kWorkDeskEntry, scratch()) : std::nullopt;
        if (!entry || !a_->click_at(entry->centre_x(), entry->centre_y())) return false;
        // The page's buttons stand one under the other, 64 pixels high and 8 apart: 共享桌面
        // follows the green 发起视频会议.
        const std::optional<place> page = a_->place_of("window_browser", "layout_cefbrowser");
        const std::optional<place> meeting = page ? drawn_block(*page, kVideoMeeting, scratch()) : std::nullopt;
        return meeting && a_->click_at(meeting->centre_x(), meeting->bottom + 8 + 32) &&
               a_->place_of("DlgShareDesktop", "btn_start", 30s).has_value();
    }

    // A starts the share with the dialog's own address and the key `stream` typed; the place of
    // the stop button that then shows.
    std::optional<place> start_share(const std::string& stream) {
        if (!a_->click("DlgShareDesktop", "edit_rtmp_stream") || !a_->type(stream)) return std::nullopt;
        const size_t before = a_->mark();
        if (!a_->click("DlgShareDesktop", "btn_start")) return std::nullopt;
        return a_->place_since(before, "DlgShareDesktop", "btn_stop");
    }

    // One key picture of the stream as the service's RTMP server plays it, scaled to the screen
    // (a null image when none came within 20 s).
    QImage picture_of(const std::string& stream) {
        const std::string out = scratch() + "/frame.png";
        std::filesystem::remove(out);
        if (!peers::run_tool({"ffmpeg", "-v", "error", "-y", "-rw_timeout", "20000000", "-skip_frame", "nokey", "-i",
                              rtmp_url(stream), "-frames:v", "1", "-s", kScreen, out},
                             scratch() + "/play.log"))
            return {};
        return QImage(QString::fromStdString(out));
    }

    // Whether a picture of the stream shows the dialog's stop button (red, lighter under the
    // pointer) where A's screen shows it.
    bool stream_shows_stop_button(const std::string& stream, const place& button) {
        const QImage picture = picture_of(stream);
        if (picture.isNull()) return false;
        return mostly(picture.copy(button.left, button.top, button.right - button.left, button.bottom - button.top),
                      kStopButton, kStopButtonHot);
    }

    // Whether A's screen shows the dialog's start button (blue, lighter under the pointer) at `button`.
    bool shows_start_button(const place& button) {
        return mostly(grab_screen(button, scratch()), kStartButton, kStartButtonHot);
    }

    // The server's line for the ended publish (the case's only one), once written (nginx writes
    // it when the publisher has gone): "PUBLISH "hls" RECEIVED SENT".
    std::optional<std::string> ended_publish() {
        std::optional<std::string> found;
        keep_trying([&] {
            std::ifstream log(folder_.path() / "service/data/rtmp/access.log");
            for (std::string line; std::getline(log, line);)
                if (line.rfind("PUBLISH \"hls\" ", 0) == 0) found = line;
            return found.has_value();
        });
        return found;
    }

    std::string rtmp_url(const std::string& stream) const {
        return "rtmp://127.0.0.1:" + std::to_string(service_->port("rtmp-port")) + "/hls/" + stream;
    }
    std::string scratch() const { return folder_.path().string(); }

    // The suite's screen, the work desk's entry and the meeting page's 发起视频会议 as the
    // service's pages colour them, and the dialog's start and stop buttons as its skin does.
    static constexpr const char* kScreen = "2400x1600";
    const QColor kWorkDeskEntry{0x1e, 0x88, 0xe5};
    const QColor kVideoMeeting{0x2e, 0x7d, 0x32};
    const QColor kStartButton{0x1a, 0x73, 0xe8};
    const QColor kStartButtonHot{0x42, 0x85, 0xf4};
    const QColor kStopButton{0xb3, 0x26, 0x1e};
    const QColor kStopButtonHot{0xd9, 0x30, 0x25};

    std::unique_ptr<client> a_;
};

TEST_F(ShareX11, AsShareThroughTheDialogReachesTheServiceAndItsStopEndsTheStream) {
    ASSERT_TRUE(open_share_dialog()) << a_->copy().output();
    const std::optional<place> stop = start_share("desk-a");
    ASSERT_TRUE(stop) << "the share runs: " << a_->copy().output();
    // What A's screen shows arrives: the stop button the share brought up, where A shows it.
    EXPECT_TRUE(keep_trying([&] { return stream_shows_stop_button("desk-a", *stop); }, 90s))
        << a_->copy().output() << "\nthe last picture is " << scratch() << "/frame.png";

    ASSERT_TRUE(a_->click_at(stop->centre_x(), stop->centre_y()));
    // The start button comes back where the stop button stood (the toolkit writes no place that
    // did not change): the dialog is idle again.
    EXPECT_TRUE(keep_trying([&] { return shows_start_button(*stop); })) << a_->copy().output();
    const std::optional<std::string> ended = ended_publish();
    ASSERT_TRUE(ended) << "the stop ends the stream at the server";
    // The publish brought bytes; how many depends on how fast the machine encodes (a sanitizer's
    // build sends fewer pictures): the pictures above show what they carried.
    EXPECT_GT(std::stol(ended->substr(ended->rfind('"') + 2)), 0) << *ended;
}

}  // namespace

}  // namespace two_clients
