/*
 * Plays PCM WAV files through ALSA on a worker thread. play() ends the previous sound, reads the
 * file, loads the library and opens the device on the caller's thread, so a failure in any of
 * these steps becomes its return value. The worker then owns the samples and the device handle,
 * which it closes when done. Sink and worker share two atomic flags, one asking the worker to end
 * and one telling that it still runs; mutex_ guards the members, and stop_locked() needs it held.
 */
#include "alsa_sink.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cstdarg>
#include <dlfcn.h>

#include "winport/wav_file.h"

namespace winport::detail {

namespace {

// libasound is opened with the first sound instead of being linked: every program that plays
// sounds (the host: reminder sounds only) would otherwise map it and bind its symbols at each
// start. The functions are taken at the version a link would bind.
struct Alsa {
    decltype(&snd_lib_error_set_handler) lib_error_set_handler = nullptr;
    decltype(&snd_pcm_open) pcm_open = nullptr;
    decltype(&snd_pcm_nonblock) pcm_nonblock = nullptr;
    decltype(&snd_pcm_set_params) pcm_set_params = nullptr;
    decltype(&snd_pcm_close) pcm_close = nullptr;
    decltype(&snd_pcm_writei) pcm_writei = nullptr;
    decltype(&snd_pcm_recover) pcm_recover = nullptr;
    decltype(&snd_pcm_drop) pcm_drop = nullptr;
    decltype(&snd_pcm_drain) pcm_drain = nullptr;
    decltype(&snd_strerror) error_text = nullptr;
};

template <typename Function>
bool take(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlvsym(library, name, "ALSA_0.9"));
    return function != nullptr;
}

// The library's functions once it is loaded (it stays loaded), else null; said once in the log.
const Alsa* alsa() {
    // A local static is initialised once even with concurrent callers, so a failed load is
    // remembered as null and not tried again.
    static const Alsa* const loaded = []() -> const Alsa* {
        static Alsa functions;
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        // The chain stops at the first symbol that fails, so the dlerror() text below describes
        // that failure.
        const bool complete =
            library && take(library, "snd_lib_error_set_handler", functions.lib_error_set_handler) &&
            take(library, "snd_pcm_open", functions.pcm_open) &&
            take(library, "snd_pcm_nonblock", functions.pcm_nonblock) &&
            take(library, "snd_pcm_set_params", functions.pcm_set_params) &&
            take(library, "snd_pcm_close", functions.pcm_close) &&
            take(library, "snd_pcm_writei", functions.pcm_writei) &&
            take(library, "snd_pcm_recover", functions.pcm_recover) &&
            take(library, "snd_pcm_drop", functions.pcm_drop) &&
            take(library, "snd_pcm_drain", functions.pcm_drain) && take(library, "snd_strerror", functions.error_text);
        if (!complete) {
            const char* error = dlerror();
            sound_log(std::string("winport: no sound library: ") + (error ? error : "libasound.so.2"));
            return nullptr;
        }
        return &functions;
    }();
    return loaded;
}

// ALSA prints its own errors to standard error; a missing device would add lines to every play.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

// WAV samples of 8 bits are unsigned, wider ones signed; 24-bit samples are packed in three bytes,
// hence the 3LE format.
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

snd_pcm_t* open_device(const Alsa& alsa, const WavSound& sound) {
    static std::once_flag quiet;
    std::call_once(quiet, [&alsa] { alsa.lib_error_set_handler(&quiet_alsa); });
    snd_pcm_t* pcm = nullptr;
    // Non-blocking open: a device held by another program must not stall the caller.
    int error = alsa.pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error == 0) {
        // Back to blocking mode, so that pcm_writei waits for room in the buffer instead of
        // failing with -EAGAIN.
        alsa.pcm_nonblock(pcm, 0);
        // The 1 lets ALSA resample a rate the device lacks; 200000 is the latency in microseconds,
        // 0.2 s.
        error = alsa.pcm_set_params(pcm, pcm_format(sound.bits), SND_PCM_ACCESS_RW_INTERLEAVED, sound.channels,
                                    sound.rate, 1, 200000);
    }
    if (error != 0) {
        // A failed open leaves pcm null, while a failed pcm_set_params leaves an open handle that
        // must be closed.
        if (pcm) {
            alsa.pcm_close(pcm);
        }
        static std::once_flag told;
        std::call_once(told,
                       [&alsa, error] { sound_log(std::string("winport: no sound device: ") + alsa.error_text(error)); });
        return nullptr;
    }
    return pcm;
}

void play_frames(const Alsa& alsa, snd_pcm_t* pcm, const WavSound& sound, bool loop,
                 const std::atomic<bool>& cancel) {
    // For 16-bit stereo a frame is 2 * (16 / 8) = 4 bytes, so 10000 bytes are 2500 frames, written
    // as 1024, 1024 and 452.
    const std::size_t frame = std::size_t(sound.channels) * (sound.bits / 8);
    const snd_pcm_uframes_t total = sound.samples.size() / frame;
    constexpr snd_pcm_uframes_t kSlice = 1024;  // small slices, so a stop is heard at once
    do {
        snd_pcm_uframes_t done = 0;
        while (done < total && !cancel) {
            const snd_pcm_uframes_t count = std::min(kSlice, total - done);
            snd_pcm_sframes_t written = alsa.pcm_writei(pcm, sound.samples.data() + done * frame, count);
            if (written < 0) {
                // An underrun, for example, arrives here as -EPIPE. After a successful recovery
                // the same slice is written again, as done has not moved; otherwise the sound
                // ends.
                written = alsa.pcm_recover(pcm, static_cast<int>(written), 1);
                if (written < 0) {
                    return;
                }
                continue;
            }
            done += static_cast<snd_pcm_uframes_t>(written);
        }
    } while (loop && !cancel && total > 0);
    // Dropping discards what is still queued, while draining waits until it has been heard.
    if (cancel) {
        alsa.pcm_drop(pcm);
    } else {
        alsa.pcm_drain(pcm);
    }
}

}  // namespace

AlsaSink::~AlsaSink() {
    stop();
}

bool AlsaSink::play(const std::string& file, unsigned flags) {
    std::unique_lock lock(mutex_);
    // The old worker must be joined before worker_ is assigned below: assigning to a joinable
    // std::thread terminates the program.
    stop_locked();
    std::optional<WavSound> sound = read_wav(file);
    if (!sound) {
        sound_log("winport: cannot play " + file + ": not a PCM WAV file");
        return false;
    }
    const Alsa* functions = alsa();
    snd_pcm_t* pcm = functions ? open_device(*functions, *sound) : nullptr;
    if (!pcm) {
        return false;
    }
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    // True before the thread starts, so busy() does not depend on how soon the worker gets to run.
    running_ = std::make_shared<std::atomic<bool>>(true);
    // Looping needs SND_ASYNC, because the join below would otherwise wait for a sound that does
    // not end by itself.
    const bool loop = (flags & SND_LOOP) && (flags & SND_ASYNC);
    worker_ = std::thread([functions, pcm, sound = std::move(*sound), loop, cancel = cancel_, running = running_] {
        play_frames(*functions, pcm, sound, loop, *cancel);
        functions->pcm_close(pcm);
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
    // Not joinable before the first sound or after a synchronous one.
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace winport::detail
