#include "meeting_engine/stream_sender.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "meeting_engine/audio_manager.h"
#include "meeting_engine/meeting_protocol.h"
#include "tone.h"
#include "wait_until.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;
using test::wait_until;

// The session's side: what the sender sent, with a line queue the test sets.
class recording_line final : public StreamSender::Callback {
public:
    std::atomic<std::uint32_t> queued{0};
    // One per pacing decision of a speaker's pass.
    std::atomic<std::uint64_t> queue_reads{0};

    // Waits until the sender decided on the queue `more` times after this call.
    bool wait_for_decisions(std::uint64_t more) {
        const std::uint64_t until = queue_reads + more;
        return wait_until([&] { return queue_reads >= until; });
    }

    void send_level(float level) override { add("level " + std::to_string(level)); }
    void send_audio(const std::uint8_t*, std::size_t, std::uint32_t) override { add("audio"); }
    void send_video(const std::uint8_t*, std::size_t, std::uint32_t, bool key) override {
        add(key ? "video key" : "video");
    }
    void send_video_config(const std::uint8_t* data, std::size_t length) override {
        meeting::video_format_record record{};
        ASSERT_TRUE(meeting::read_video_format_record(data, length, record));
        add("config " + std::to_string(record.width) + "x" + std::to_string(record.height));
    }
    std::uint32_t queued_bytes() override {
        ++queue_reads;
        return queued;
    }
    void on_local_video(if_media_sample*) override {}

    std::vector<std::string> sent() {
        std::lock_guard<std::mutex> guard(lock_);
        return sent_;
    }
    std::size_t count(const std::string& prefix) {
        std::lock_guard<std::mutex> guard(lock_);
        return static_cast<std::size_t>(std::count_if(
            sent_.begin(), sent_.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }

private:
    void add(std::string s) {
        std::lock_guard<std::mutex> guard(lock_);
        sent_.push_back(std::move(s));
    }
    std::mutex lock_;
    std::vector<std::string> sent_;
};

if_media_sample* picture(std::uint32_t width, std::uint32_t height, unsigned timestamp) {
    const std::vector<std::uint8_t> bytes(std::size_t{width} * height * 3 / 2, 128);
    if_media_sample* sample =
        make_sample(bytes.data(), static_cast<unsigned>(bytes.size()), timestamp, fourcc_i420, 0);
    const video_format format{fourcc_i420, width, height, 0};
    sample->set_attribute(attribute_video_format, &format, sizeof format);
    return sample;
}

// Hands a picture to the sender as the video source does (the source keeps and drops its own
// reference).
void show(StreamSender& sender, if_media_sample* sample) {
    sender.on_sample(sample);
    sample->release();
}

// Feeds the sender 10-ms microphone blocks from a thread of its own, as the audio manager does.
class microphone {
public:
    microphone(StreamSender& sender, float level)
        : thread_([this, &sender, level] {
              const std::vector<short> tone = testing_tone::sine(440, 48000, 480);
              while (running_) {
                  sender.on_capture(tone.data(), 480, 48000, level);
                  std::this_thread::sleep_for(10ms);
              }
          }) {}
    ~microphone() {
        running_ = false;
        thread_.join();
    }

private:
    std::atomic<bool> running_{true};
    std::thread thread_;
};

TEST(StreamSender, KeepsAHundredMillisecondsAndTrimsToSixtyCountingWhatItDropped) {
    audio_manager audio;
    StreamSender sender(audio, nullptr);
    const std::vector<short> samples(4801, 1);
    sender.on_capture(samples.data(), 4800, 48000, 1.0f);
    EXPECT_EQ(sender.buffered_samples(), 4800u);
    EXPECT_EQ(sender.consumed_samples(), 0u);
    sender.on_capture(samples.data(), 1, 48000, 1.0f);
    EXPECT_EQ(sender.buffered_samples(), 2880u);
    EXPECT_EQ(sender.consumed_samples(), 1921u);
}

TEST(StreamSender, AListenerSendsOnlyLevelsAndOnlyWhenTheyMoveByMoreThanThree) {
    audio_manager audio;
    recording_line line;
    StreamSender sender(audio, nullptr);
    sender.set_callback(&line);
    sender.start();
    {
        microphone mic(sender, 40.0f);
        ASSERT_TRUE(wait_until([&] { return line.count("level") >= 3; }));
        // Halving the distance each pass, the level settles within 3.0 of the last report in
        // a few passes; it is then reported again only after over a hundred more.
        const auto passes_from = [&](std::uint64_t from, std::uint64_t more) {
            return wait_until([&] { return sender.passes() >= from + more; });
        };
        ASSERT_TRUE(passes_from(sender.passes(), 16));
        const std::size_t settled = line.count("level");
        ASSERT_TRUE(passes_from(sender.passes(), 12));
        EXPECT_EQ(line.count("level"), settled);
    }
    sender.stop();
    EXPECT_EQ(line.count("audio"), 0u);
    EXPECT_EQ(audio.remove_capture_job(&sender), 0) << "the thread removed itself";
}

TEST(StreamSender, ACongestedLineStopsEncodingUntilItDrainsAndVideoWaitsForAShortQueue) {
    audio_manager audio;
    recording_line line;
    StreamSender sender(audio, nullptr);
    sender.set_callback(&line);
    sender.set_speaker(true);
    sender.set_capture_size(352u << 16 | 288);
    line.queued = 600000;
    sender.start();
    microphone mic(sender, 1.0f);
    show(sender, picture(352, 288, 0));
    ASSERT_TRUE(line.wait_for_decisions(10));
    EXPECT_EQ(line.count("audio"), 0u);
    EXPECT_EQ(line.count("video"), 0u);
    line.queued = 6000;  // under the limit, but congested until it drains to 1024
    ASSERT_TRUE(line.wait_for_decisions(10));
    EXPECT_EQ(line.count("audio"), 0u);
    line.queued = 1024;
    ASSERT_TRUE(wait_until([&] { return line.count("audio") > 0; }));
    line.queued = 6000;  // drained: audio goes on, video waits for less than 5120 bytes
    const std::size_t videos = line.count("video");
    show(sender, picture(352, 288, 40));
    ASSERT_TRUE(line.wait_for_decisions(10));
    EXPECT_EQ(line.count("video"), videos);
    line.queued = 0;
    ASSERT_TRUE(wait_until([&] { return line.count("video") > videos; }));
    // A camera switch reopens the encoder: a new format record goes before the next frame.
    show(sender, picture(640, 480, 80));
    ASSERT_TRUE(wait_until([&] { return line.count("config 640x480") == 1; }));
    ASSERT_TRUE(wait_until([&] { return line.count("video") > videos + 1; }));
    sender.stop();
    std::vector<std::string> video;
    for (const std::string& s : line.sent())
        if (s.rfind("video", 0) == 0 || s.rfind("config", 0) == 0) video.push_back(s);
    ASSERT_GE(video.size(), 4u);
    EXPECT_EQ(video[0], "config 352x288");
    EXPECT_EQ(video[1], "video key") << "the first frame after starting";
    EXPECT_EQ(video[video.size() - 2], "config 640x480");
}

}  // namespace
}  // namespace qelconf
