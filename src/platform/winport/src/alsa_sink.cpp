#include "alsa_sink.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cstdarg>

#include "winport/wav_file.h"

namespace winport::detail {

namespace {

// ALSA prints its own errors to standard error; a missing device would add lines to every play.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_format_t pcm_format(std::uint16_t bits) {
    switch (bits) {
        case 8:
            return SND_PCM_FORMAT_U8;
        case 16:
            return SND_PCM_FORMAT_S16_LE;
        case 24:
            return SND_PCM_FORMAT_S24_3LE;
        default:
            return SND_PCM_FORMAT_S32_LE;
    }
}

snd_pcm_t* open_device(const WavSound& sound) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&quiet_alsa); });
    snd_pcm_t* pcm = nullptr;
    // Non-blocking open: a device held by another program must not stall the caller.
    int error = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error == 0) {
        snd_pcm_nonblock(pcm, 0);
        error = snd_pcm_set_params(pcm, pcm_format(sound.bits), SND_PCM_ACCESS_RW_INTERLEAVED, sound.channels,
                                   sound.rate, 1, 200000);
    }
    if (error != 0) {
        if (pcm) {
            snd_pcm_close(pcm);
        }
        static std::once_flag told;
        std::call_once(
            told, [error] { sound_log(std::string("winport: no sound device: ") + snd_strerror(error)); });
        return nullptr;
    }
    return pcm;
}

void play_frames(snd_pcm_t* pcm, const WavSound& sound, bool loop, const std::atomic<bool>& cancel) {
    const std::size_t frame = std::size_t(sound.channels) * (sound.bits / 8);
    const snd_pcm_uframes_t total = sound.samples.size() / frame;
    constexpr snd_pcm_uframes_t kSlice = 1024;  // small slices, so a stop is heard at once
    do {
        snd_pcm_uframes_t done = 0;
        while (done < total && !cancel) {
            const snd_pcm_uframes_t count = std::min(kSlice, total - done);
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, sound.samples.data() + done * frame, count);
            if (written < 0) {
                written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
                if (written < 0) {
                    return;
                }
                continue;
            }
            done += static_cast<snd_pcm_uframes_t>(written);
        }
    } while (loop && !cancel && total > 0);
    if (cancel) {
        snd_pcm_drop(pcm);
    } else {
        snd_pcm_drain(pcm);
    }
}

}  // namespace

AlsaSink::~AlsaSink() {
    stop();
}

bool AlsaSink::play(const std::string& file, unsigned flags) {
    std::unique_lock lock(mutex_);
    stop_locked();
    std::optional<WavSound> sound = read_wav(file);
    if (!sound) {
        sound_log("winport: cannot play " + file + ": not a PCM WAV file");
        return false;
    }
    snd_pcm_t* pcm = open_device(*sound);
    if (!pcm) {
        return false;
    }
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    running_ = std::make_shared<std::atomic<bool>>(true);
    const bool loop = (flags & SND_LOOP) && (flags & SND_ASYNC);
    worker_ = std::thread([pcm, sound = std::move(*sound), loop, cancel = cancel_, running = running_] {
        play_frames(pcm, sound, loop, *cancel);
        snd_pcm_close(pcm);
        *running = false;
    });
    if (!(flags & SND_ASYNC)) {
        worker_.join();
    }
    return true;
}

void AlsaSink::stop() {
    std::lock_guard lock(mutex_);
    stop_locked();
}

bool AlsaSink::busy() {
    std::lock_guard lock(mutex_);
    return running_ && *running_;
}

void AlsaSink::stop_locked() {
    if (cancel_) {
        *cancel_ = true;
    }
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace winport::detail
