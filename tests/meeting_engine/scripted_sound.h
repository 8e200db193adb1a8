/*
 * Replaces sound hardware in tests: opening a stream stores its callback, and the test's calls to
 * capture() and play() run that callback on the calling thread. Each direction has one callback
 * slot, filled by an open and emptied when the returned stream is destroyed, so a test holds at
 * most one stream each way. One mutex guards the slots, the plugged flag and the open records. It
 * stays held while a callback runs, so a callback must not open or destroy a stream here, or it
 * would deadlock.
 */
#pragma once

#include <mutex>
#include <sndio/sound_backend.h>
#include <string>
#include <vector>

namespace qelconf::test {

// A sound backend whose devices the test drives: a capture block arrives when the test calls
// capture(), a playback block is taken when it calls play(). Unplugging a device refuses new
// streams and makes the open ones fall silent (no more blocks), as a pulled USB headset does.
class scripted_sound final : public sndio::sound_backend {
public:
    scripted_sound(std::vector<std::string> speakers, std::vector<std::string> microphones)
        : speakers_(std::move(speakers)), microphones_(std::move(microphones)) {}

    // Unplugging leaves the stored callbacks in place, so a stream that is still open resumes when
    // the device is plugged in again, without a new open.
    void set_plugged(bool plugged) {
        std::lock_guard<std::mutex> guard(lock_);
        plugged_ = plugged;
    }
    // True when an open capture stream took the block.
    bool capture(const std::vector<std::int16_t>& block) {
        std::lock_guard<std::mutex> guard(lock_);
        if (!plugged_ || !capture_) return false;
        capture_(block.data(), block.size());
        return true;
    }
    // The block starts as zeros, so the result is silence of the requested length when the device
    // is unplugged or no playback stream is open.
    std::vector<std::int16_t> play(std::size_t count) {
        std::vector<std::int16_t> block(count, 0);
        std::lock_guard<std::mutex> guard(lock_);
        if (plugged_ && playback_) playback_(block.data(), block.size());
        return block;
    }
    // The device name and rate of every stream opened, in order.
    std::vector<std::string> opened() {
        std::lock_guard<std::mutex> guard(lock_);
        return opened_;
    }
    // Refused opens count here too: two opens while unplugged and one after plugging in give 3
    // attempts but a single entry in opened().
    int open_attempts() {
        std::lock_guard<std::mutex> guard(lock_);
        return attempts_;
    }

    const char* name() const override { return "scripted"; }
    std::vector<sndio::device_info> devices(sndio::device_kind kind) override {
        std::vector<sndio::device_info> list;
        for (const std::string& n : kind == sndio::device_kind::playback ? speakers_ : microphones_)
            list.push_back({n, n});
        return list;
    }
    std::unique_ptr<sndio::sound_stream> open_capture(const std::string& device, sndio::stream_format format,
                                                      sndio::capture_callback callback) override {
        std::lock_guard<std::mutex> guard(lock_);
        ++attempts_;
        if (!plugged_) return nullptr;
        capture_ = std::move(callback);
        // A 48000 Hz stream with blocks of 480 on a device called mic is recorded as
        // in:mic@48000/480.
        opened_.push_back("in:" + device + "@" + std::to_string(format.rate) + "/" + std::to_string(format.block));
        return std::make_unique<stream>(*this, true);
    }
    std::unique_ptr<sndio::sound_stream> open_playback(const std::string& device, sndio::stream_format format,
                                                       sndio::playback_callback callback) override {
        std::lock_guard<std::mutex> guard(lock_);
        ++attempts_;
        if (!plugged_) return nullptr;
        playback_ = std::move(callback);
        opened_.push_back("out:" + device + "@" + std::to_string(format.rate) + "/" + std::to_string(format.block));
        return std::make_unique<stream>(*this, false);
    }
    std::optional<int> volume(sndio::device_kind, const std::string&) override { return 100; }
    bool set_volume(sndio::device_kind, const std::string&, int) override { return false; }
    std::optional<bool> muted(sndio::device_kind, const std::string&) override { return false; }
    bool set_mute(sndio::device_kind, const std::string&, bool) override { return false; }
    void on_change(sndio::change_callback) override {}

private:
    class stream final : public sndio::sound_stream {
    public:
        stream(scripted_sound& owner, bool capture) : owner_(owner), capture_(capture) {}
        // Taking the lock waits for a callback in progress, so once the destructor returns, the
        // callback is not running and is not called again. The backend has to outlive the stream,
        // which holds a plain reference to it.
        ~stream() override {
            std::lock_guard<std::mutex> guard(owner_.lock_);
            if (capture_) owner_.capture_ = nullptr;
            else owner_.playback_ = nullptr;
        }

    private:
        scripted_sound& owner_;
        bool capture_;
    };

    std::vector<std::string> speakers_;
    std::vector<std::string> microphones_;
    std::mutex lock_;
    bool plugged_ = true;
    int attempts_ = 0;
    sndio::capture_callback capture_;
    sndio::playback_callback playback_;
    std::vector<std::string> opened_;
};

}  // namespace qelconf::test
