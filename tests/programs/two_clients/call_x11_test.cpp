// Calls between the two copies over the service's SIP registrar, on a machine without a sound
// device or a camera (the copies on the file devices and GStreamer's test cameras). A voice call:
// A's microphone plays a 1 kHz tone, B's speaker writes what it plays; A calls B from their
// conversation's call button, B answers with Enter on its ringing dock, hears the tone, brings up
// its phone window with a double click on the dock, the call is hung up, and the call list of each
// shows the call ended. A video call: each sees the other's camera.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "hang_guard.h"
#include "peers/run_tool.h"
#include "screen_grab.h"
#include "two_clients.h"

using namespace std::chrono_literals;

namespace two_clients {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPhoneWindow = "callpad_phone";
constexpr double kToneHz = 1000;

// A 16-bit mono WAV file at 8 kHz: `seconds` of a sine of `hz` at half of full scale (0 Hz: silence).
void write_wav(const fs::path& path, double hz, int seconds) {
    const uint32_t rate = 8000;
    std::vector<int16_t> samples(size_t(rate) * seconds);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(hz > 0 ? 16000 * std::sin(2 * M_PI * hz * double(i) / rate) : 0);
    const uint32_t data = uint32_t(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + data);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(data);
    out.write(reinterpret_cast<const char*>(samples.data()), data);
}

// True when a tenth of a second of the 16-bit mono WAV file being written at `path`, past byte
// `from`, is mostly the tone (its power at the tone's frequency, Goertzel, over the window's).
bool plays_tone(const fs::path& path, std::uintmax_t from) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 44) return false;
    uint32_t rate = 0;
    std::memcpy(&rate, bytes.data() + 24, 4);
    if (rate < 8000 || rate > 48000) return false;
    const size_t window = rate / 10;
    const size_t start = std::max<size_t>(44, size_t(from)) & ~size_t(1);
    const size_t count = (bytes.size() - std::min(bytes.size(), start)) / 2;
    const double k = 2 * std::cos(2 * M_PI * kToneHz / rate);
    for (size_t at = 0; at + window <= count; at += window) {
        double s1 = 0, s2 = 0, energy = 0;
        for (size_t i = 0; i < window; ++i) {
            int16_t sample = 0;
            std::memcpy(&sample, bytes.data() + start + 2 * (at + i), 2);
            const double x = sample;
            energy += x * x;
            const double s0 = x + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = (s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / double(window);
        if (energy / window > 2000.0 * 2000.0 && power > 0.6 * energy) return true;
    }
    return false;
}

// Every file the copy's speaker writes ("<name>.wav", "<name>-N.wav" for later streams), with its size now.
std::map<fs::path, std::uintmax_t> speaker_files(const fs::path& folder, const std::string& name) {
    std::map<fs::path, std::uintmax_t> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().starts_with(name) && entry.path().extension() == ".wav")
            found[entry.path()] = entry.file_size(ignored);
    return found;
}
constexpr const char* kDock = "callpad_dock";

class CallX11 : public TwoClients {
protected:
    void SetUp() override {
        TwoClients::SetUp();
        // The call plug-in logs to the copies' output too, which a failed step prints.
        std::ofstream(dist_ / "data/log.ini", std::ios::app) << "\n[idll.callpad.dll]\nlevel=7953\noutput_flag=1\n";
        sound_ = folder_.path() / "sound";
        fs::create_directories(sound_);
        write_wav(sound_ / "tone.wav", kToneHz, 60);
        write_wav(sound_ / "silence.wav", 0, 1);
        // Each copy's camera a test pattern of one colour (GStreamer's test source).
        const auto devices = [&](const char* microphone, const char* speaker, const char* pattern) {
            const fs::path cameras = sound_ / (std::string(pattern) + "-camera.txt");
            std::ofstream(cameras) << "camera " << pattern << "|" << pattern << "|I420 320x240@15\n";
            return client::variables{{"QEL_SOUND", "file"},
                                     {"QEL_SOUND_IN", (sound_ / microphone).string()},
                                     {"QEL_SOUND_OUT", (sound_ / speaker).string()},
                                     {"QEL_CAMERA_BACKEND", "gstreamer"},
                                     {"QEL_CAMERA_DEVICES", cameras.string()}};
        };
        b_ = sign_in(accounts[1], 1, devices("silence.wav", "b-speaker.wav", "blue"));
        a_ = sign_in(accounts[0], 1, devices("tone.wav", "a-speaker.wav", "red"));
    }
    void TearDown() override {
        a_.reset();
        b_.reset();
        TwoClients::TearDown();
    }

    // The copy's dock on the X server once it has slid in from beyond the screen's edge (2400
    // pixels wide) to its place 16 pixels left of it: the copy's 340 x 110 window, as xdotool
    // reads it. (Taken while still sliding, a click at one of its buttons would miss.)
    std::optional<place> dock_window(client& who) {
        const std::string listing = (folder_.path() / "windows.txt").string();
        std::optional<place> found;
        who.copy().wait_until(
            [&] {
                found.reset();
                std::filesystem::remove(listing);
                // "." matches every window's name: without a pattern the next word would be one.
                peers::run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(who.copy().pid()), ".",
                                 "getwindowgeometry", "--shell", "%@"},
                                listing);
                std::ifstream in(listing);
                windows_seen_ = std::string(std::istreambuf_iterator<char>(std::ifstream(listing).rdbuf()), {});
                std::map<std::string, int> window;
                for (std::string line; std::getline(in, line);) {
                    const size_t equals = line.find('=');
                    if (equals == std::string::npos) continue;
                    window[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
                    if (line.rfind("SCREEN=", 0) != 0) continue;
                    if (window["WIDTH"] == 340 && window["HEIGHT"] == 110 && window["X"] + 340 + 16 == 2400) {
                        found = place{window["X"], window["Y"], window["X"] + 340, window["Y"] + 110};
                        dock_id_ = window["WINDOW"];
                    }
                }
                return found.has_value();
            },
            30s);
        return found;
    }

    // Return on B's dock answers. The focus is asked again until the dock holds it: on a busy
    // machine xdotool's own wait for the window manager's hand-over may end first, and asking for
    // the focus again changes nothing else; the key goes only once the dock has it.
    bool answer_at_dock() {
        const std::string dock = std::to_string(dock_id_);
        return keep_trying([&] { return xdotool({"windowfocus", "--sync", dock}); }, hang_guard::limit(30s)) &&
               xdotool({"key", "Return"});
    }

    // A calls B with the chat window's `button`, B rejects the call of `kind` at its dock. The
    // chat is raised over A's phone window, which an earlier call left open (as a user's click on
    // the chat brings it forward); each step looks only at what the copies wrote since this call.
    void reject_at_dock(const char* button, const char* kind) {
        ASSERT_TRUE(a_->open_chat(accounts[1].user));
        a_->raise(accounts[1].name);
        const std::string incoming = std::string("DoSipEventIncoming(): ") + kind;
        const size_t rung = b_->copy().occurrences(incoming);
        const size_t since = a_->mark();
        ASSERT_TRUE(a_->click(kChatWindow, button)) << a_->copy().output();
        ASSERT_TRUE(b_->copy().wait_until([&] { return b_->copy().occurrences(incoming) > rung; }, 30s))
            << a_->copy().output().substr(since) << b_->copy().output();
        const std::optional<place> dock = dock_window(*b_);
        ASSERT_TRUE(dock) << windows_seen_ << b_->copy().output();
        ASSERT_TRUE(click_in_dock(*b_, *dock, "btn_reject")) << b_->copy().output();
        const std::string failed = std::string("DoSipEventClosed(): call fail ") + kind;
        const std::optional<std::string> ended = a_->copy().wait_for_line(failed, since, 20s);
        ASSERT_TRUE(ended) << a_->copy().output().substr(since) << b_->copy().output();
        EXPECT_NE(ended->find("end reason[2], errcode[486]"), std::string::npos) << *ended;
    }

    // A click on the button `name` of the copy's dock standing at `dock`. The dock's places were
    // written where it was painted (beyond the screen's edge): the button is found by its offset
    // from the face, which stands 14 pixels from the dock's left and 13 from its top.
    bool click_in_dock(client& who, const place& dock, const std::string& name) {
        const std::optional<place> face = who.place_of(kDock, "lbl_face");
        const std::optional<place> button = who.place_of(kDock, name);
        if (!face || !button) return false;
        const int x = dock.left + 14 + button->left - face->left + (button->right - button->left) / 2;
        const int y = dock.top + 13 + button->top - face->top + (button->bottom - button->top) / 2;
        return xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
    }

    // What xdotool listed last, for the message of a failed step.
    std::string windows_seen_;
    int dock_id_ = 0;
    fs::path sound_;
    std::unique_ptr<client> b_;
    std::unique_ptr<client> a_;
};

TEST_F(CallX11, ACallsBWhoAnswersAndHearsAAndAfterTheHangUpBothCallListsShowTheCall) {
    ASSERT_TRUE(a_->open_chat(accounts[1].user));
    a_->raise();
    ASSERT_TRUE(a_->click(kChatWindow, "btn_audio")) << a_->copy().output();
    // A's phone window shows the call going out; B's dock rings and slides in.
    ASSERT_TRUE(a_->place_of(kPhoneWindow, "btn_single_hangup", 30s)) << a_->copy().output();
    ASSERT_TRUE(b_->copy().wait_for("DoSipEventIncoming(): [voice]", 30s)) << b_->copy().output();
    const std::optional<place> dock = dock_window(*b_);
    ASSERT_TRUE(dock) << windows_seen_ << b_->copy().output();
    EXPECT_FALSE(a_->place_of(kPhoneWindow, "lbl_datetime", 0s)) << "no call in either list before";
    EXPECT_FALSE(b_->place_of(kPhoneWindow, "lbl_datetime", 0s));

    // (The dock's places are written where it was first painted, beyond the screen's edge; a
    // window's move paints nothing: it is found by its X window instead.)
    ASSERT_TRUE(answer_at_dock());
    ASSERT_TRUE(a_->copy().wait_for("DoSipEventConnected(): [voice]", 20s)) << a_->copy().output();
    ASSERT_TRUE(b_->copy().wait_for("DoSipEventConnected(): [voice]", 20s)) << b_->copy().output();
    // Talking: B's speaker plays A's tone (written after the answer, past B's ring).
    const std::map<fs::path, std::uintmax_t> before = speaker_files(sound_, "b-speaker");
    EXPECT_TRUE(b_->copy().wait_until(
        [&] {
            for (const auto& [file, size] : speaker_files(sound_, "b-speaker")) {
                const auto was = before.find(file);
                if (plays_tone(file, was == before.end() ? 0 : was->second)) return true;
            }
            return false;
        },
        20s))
        << b_->copy().output();
    ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(dock->centre_x()), std::to_string(dock->centre_y()),
                         "click", "--repeat", "2", "--delay", "60", "1"}));
    ASSERT_TRUE(b_->place_of(kPhoneWindow, "left_panel", 20s)) << b_->copy().output();

    // The two phone windows lie on each other, the later one stepped aside from the earlier, so
    // their hang-up buttons overlap: a click where they overlap is taken by whichever window the
    // X server keeps on top (a copy may raise its window meanwhile), and the call ends on both
    // sides, by the user's hang-up on one and by the peer's on the other.
    ASSERT_TRUE(xdotool({"search", "--onlyvisible", "--pid", std::to_string(b_->copy().pid()), ".", "windowraise", "%@"}));
    const std::optional<place> a_hang_up = a_->place_of(kPhoneWindow, "btn_single_hangup");
    const std::optional<place> b_hang_up = b_->place_of(kPhoneWindow, "btn_single_hangup");
    ASSERT_TRUE(a_hang_up && b_hang_up);
    const place both{std::max(a_hang_up->left, b_hang_up->left), std::max(a_hang_up->top, b_hang_up->top),
                     std::min(a_hang_up->right, b_hang_up->right), std::min(a_hang_up->bottom, b_hang_up->bottom)};
    const place& target = both.left < both.right && both.top < both.bottom ? both : *b_hang_up;
    ASSERT_TRUE(b_->click_at(target.centre_x(), target.centre_y()));
    const auto ended = [](client& who) {
        return who.copy().wait_until(
            [&] {
                const std::string& out = who.copy().output();
                return out.find("click hangup voice") != std::string::npos ||
                       out.find("DoSipEventClosed(): hangup [voice]") != std::string::npos;
            },
            20s);
    };
    ASSERT_TRUE(ended(*a_)) << a_->copy().output();
    ASSERT_TRUE(ended(*b_)) << b_->copy().output();
    EXPECT_EQ(a_->copy().output().find("DoSipEventStreamlost"), std::string::npos) << "the media flowed";
    EXPECT_EQ(b_->copy().output().find("DoSipEventStreamlost"), std::string::npos);
    // A stored call's row shows its time (a call in progress shows its state instead).
    EXPECT_TRUE(a_->place_of(kPhoneWindow, "lbl_datetime", 20s)) << a_->copy().output();
    EXPECT_TRUE(b_->place_of(kPhoneWindow, "lbl_datetime", 20s)) << b_->copy().output();
}

// A calls B from their conversation's call button (voice) or video button, B turns the ringing
// call down with its dock's reject button: A's call ends as refused by the peer (busy), which
// its chat's call message words as refused, not as a call nobody answered. (A video call rang in
// B's dock alone and was never hung up there: A's rang on until it gave up, "no answer".)
TEST_F(CallX11, BRejectsAsVoiceCallAtItsDockAndAsCallEndsAsRefused) {
    reject_at_dock("btn_audio", "[voice]");
}

TEST_F(CallX11, BRejectsAsVideoCallAtItsDockAndAsCallEndsAsRefused) {
    reject_at_dock("btn_video", "[video]");
}

// A calls B again from the same chat window after B rejected the first call, and once more with
// video: each call goes out and rings at B, nothing of the call before (its session, B's dock, A's
// phone window left open over the chat) keeps the next one from starting.
TEST_F(CallX11, ACallsBAgainFromTheSameChatAfterEachRejectedCall) {
    const std::pair<const char*, const char*> calls[] = {{"btn_audio", "[voice]"}, {"btn_audio", "[voice]"}, {"btn_video", "[video]"}};
    for (const auto& [button, kind] : calls) {
        SCOPED_TRACE(std::string(button) + " " + kind);
        reject_at_dock(button, kind);
        if (HasFatalFailure()) return;
    }
}

// A calls B with video from their conversation's video button, B answers with Enter on its
// ringing dock, each phone window's video area shows the other's camera (A's red, B's blue), and
// B hangs up with the video toolbar's button.
TEST_F(CallX11, ACallsBWithVideoAndEachSeesTheOthersCamera) {
    ASSERT_TRUE(a_->open_chat(accounts[1].user));
    a_->raise();
    ASSERT_TRUE(a_->click(kChatWindow, "btn_video")) << a_->copy().output();
    ASSERT_TRUE(b_->copy().wait_for("DoSipEventIncoming(): [video]", 30s)) << a_->copy().output() << b_->copy().output();
    ASSERT_TRUE(dock_window(*b_)) << windows_seen_ << b_->copy().output();
    ASSERT_TRUE(answer_at_dock());
    ASSERT_TRUE(a_->copy().wait_for("DoSipEventConnected(): [video]", 20s)) << a_->copy().output();
    ASSERT_TRUE(b_->copy().wait_for("DoSipEventConnected(): [video]", 20s)) << b_->copy().output();

    const auto sees = [&](client& who, QColor colour) {
        const std::optional<place> video = who.place_of(kPhoneWindow, "video_layout", 20s);
        if (!video) return false;
        const long enough = long(video->right - video->left) * (video->bottom - video->top) / 10;
        return keep_trying([&] {
            who.raise("");
            return pixels_of_colour(grab_screen(*video, folder_.path().string()), colour) >= enough;
        });
    };
    EXPECT_TRUE(sees(*b_, Qt::red)) << "B sees A's camera\n" << b_->copy().output();
    EXPECT_TRUE(sees(*a_, Qt::blue)) << "A sees B's camera\n" << a_->copy().output();

    b_->raise("");
    ASSERT_TRUE(b_->click(kPhoneWindow, "btn_video_hangup")) << b_->copy().output();
    EXPECT_TRUE(b_->copy().wait_for("click hangup video", 20s)) << b_->copy().output();
    EXPECT_TRUE(a_->copy().wait_for("DoSipEventClosed(): hangup [video]", 20s)) << a_->copy().output();
}

}  // namespace

}  // namespace two_clients
