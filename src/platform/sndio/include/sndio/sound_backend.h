#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sndio {

enum class device_kind { playback, capture };

struct device_info {
    std::string name;         // what the calls pass back (use speaker, use microphone)
    std::string description;  // what a settings page shows
};

// 16-bit mono blocks of `block` samples at `rate` (8000, 16000, 32000 or 48000 Hz).
struct stream_format {
    uint32_t rate = 8000;
    size_t block = 160;
};

bool supported_rate(uint32_t rate);

// The device a user's choice names: the one of that name, else the first whose (non-empty)
// description occurs in it, since settings pages show and store descriptions; null for none.
const device_info* find_device(const std::vector<device_info>& devices, const std::string& choice);

// Captured blocks arrive here, one full block per call, on the stream's own thread.
using capture_callback = std::function<void(const int16_t* samples, size_t count)>;
// Fills the next block to play (`count` samples); what it leaves untouched plays as silence.
using playback_callback = std::function<void(int16_t* samples, size_t count)>;
// The device list, a volume or a mute changed.
using change_callback = std::function<void()>;

// A running capture or playback. Destroying it stops it: once the destructor returns, its
// callback is not running and is never called again.
class sound_stream {
public:
    virtual ~sound_stream() = default;
};

// One way to the sound devices. An empty device name means the backend's default device.
// Every operation may be called from any thread.
class sound_backend {
public:
    virtual ~sound_backend() = default;

    // "pulse", "alsa", "null" or "file".
    virtual const char* name() const = 0;
    virtual std::vector<device_info> devices(device_kind kind) = 0;
    // Null when the device cannot be opened or the format is not supported.
    virtual std::unique_ptr<sound_stream> open_capture(const std::string& device, stream_format format,
                                                       capture_callback callback) = 0;
    virtual std::unique_ptr<sound_stream> open_playback(const std::string& device, stream_format format,
                                                        playback_callback callback) = 0;
    // 0-100; nothing for an unknown device.
    virtual std::optional<int> volume(device_kind kind, const std::string& device) = 0;
    // False for an unknown device or a volume outside 0-100 (nothing changes).
    virtual bool set_volume(device_kind kind, const std::string& device, int percent) = 0;
    virtual std::optional<bool> muted(device_kind kind, const std::string& device) = 0;
    virtual bool set_mute(device_kind kind, const std::string& device, bool mute) = 0;
    // Replaces the change notice (null: none); once this returns, the old one is not running. A
    // notice runs on a thread of the backend's own, never under the backend's lock.
    virtual void on_change(change_callback callback) = 0;
};

// The backend the environment chooses (docs/sndio.md): QEL_SOUND = "pulse", "alsa", "null" or
// "file"; unset or empty, PulseAudio when a server answers, else ALSA when it has a sound card.
// Never null: a backend that cannot start gives way to the null backend, with a line on standard
// error.
std::unique_ptr<sound_backend> open_sound_backend();

}  // namespace sndio
