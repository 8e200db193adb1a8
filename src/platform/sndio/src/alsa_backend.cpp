#include "alsa_backend.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>

#include "io_thread_stream.h"

namespace sndio {

namespace {

class alsa_io final : public block_io {
public:
    explicit alsa_io(snd_pcm_t* pcm) : pcm_(pcm) {}
    ~alsa_io() override { snd_pcm_close(pcm_); }

    bool read(int16_t* samples, size_t count) override {
        return transfer(count,
                        [&](size_t done, size_t left) { return snd_pcm_readi(pcm_, samples + done, left); });
    }
    bool write(const int16_t* samples, size_t count) override {
        return transfer(count,
                        [&](size_t done, size_t left) { return snd_pcm_writei(pcm_, samples + done, left); });
    }

private:
    template <typename Step>
    bool transfer(size_t count, Step step) {
        size_t done = 0;
        while (done < count) {
            const snd_pcm_sframes_t moved = step(done, count - done);
            if (moved < 0) {
                // An overrun or underrun: recover and go on; anything else ends the stream.
                if (snd_pcm_recover(pcm_, int(moved), 1) < 0) return false;
                continue;
            }
            done += size_t(moved);
        }
        return true;
    }

    snd_pcm_t* pcm_;
};

// ALSA reads its configuration tree at the first open or device list and keeps it for the
// process, never freeing it. This layer comes with plug-ins, and ALSA with them: unloaded with
// the last of them at exit, it took the only pointer to its tree along, which then counted as
// leaked by a library no longer there. From its first use here ALSA stays loaded, and its tree
// reachable; a process that never uses it still never maps it.
void keep_alsa_loaded() {
    static void* const kept = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    static_cast<void>(kept);
}

std::string hint_text(void* hint, const char* id) {
    char* value = snd_device_name_get_hint(hint, id);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

}  // namespace

bool alsa_backend::default_device_present() {
    keep_alsa_loaded();
    snd_pcm_t* pcm = nullptr;
    const int opened = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (opened == 0) snd_pcm_close(pcm);
    return opened == 0 || opened == -EBUSY;
}

std::vector<device_info> alsa_backend::devices(device_kind kind) {
    keep_alsa_loaded();
    std::vector<device_info> list{{"default", "Default"}};
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0) return list;
    const char* wanted = kind == device_kind::playback ? "Output" : "Input";
    for (void** hint = hints; *hint; ++hint) {
        const std::string name = hint_text(*hint, "NAME");
        const std::string direction = hint_text(*hint, "IOID");
        if (name.empty() || name == "default" || (!direction.empty() && direction != wanted)) continue;
        std::string description = hint_text(*hint, "DESC");
        for (char& c : description) {
            if (c == '\n') c = ' ';
        }
        list.push_back({name, description.empty() ? name : description});
    }
    snd_device_name_free_hint(hints);
    return list;
}

std::unique_ptr<sound_stream> alsa_backend::open(device_kind kind, const std::string& device,
                                                 stream_format format, capture_callback capture,
                                                 playback_callback playback) {
    const std::string resolved = resolve(kind, device);
    if (resolved.empty() || !supported_rate(format.rate) || format.block == 0 || format.block > format.rate)
        return nullptr;
    keep_alsa_loaded();
    snd_pcm_t* pcm = nullptr;
    const snd_pcm_stream_t direction =
        kind == device_kind::playback ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE;
    if (snd_pcm_open(&pcm, resolved.c_str(), direction, 0) < 0) return nullptr;
    // Four blocks of latency: enough to ride out a late callback, short enough for a call.
    const unsigned latency_us = unsigned(uint64_t(format.block) * 4 * 1'000'000 / format.rate);
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, format.rate, 1,
                           latency_us) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<io_thread_stream>(std::make_unique<alsa_io>(pcm), format.block,
                                              std::move(capture), std::move(playback), levels(), resolved);
}

std::unique_ptr<sound_stream> alsa_backend::open_capture(const std::string& device, stream_format format,
                                                         capture_callback callback) {
    if (!callback) return nullptr;
    return open(device_kind::capture, device, format, std::move(callback), nullptr);
}

std::unique_ptr<sound_stream> alsa_backend::open_playback(const std::string& device, stream_format format,
                                                          playback_callback callback) {
    if (!callback) return nullptr;
    return open(device_kind::playback, device, format, nullptr, std::move(callback));
}

}  // namespace sndio
