#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sndio/sound_backend.h"

namespace playlib {

// Something the speaker plays: a call's received audio or a tone.
class speaker_source {
public:
    // Adds the next `count` samples (48 kHz) to `mix`; false when the source has ended, which
    // takes it off the speaker.
    virtual bool mix(int32_t* mix, size_t count) = 0;

protected:
    ~speaker_source() = default;
};

// Something the microphone feeds: a call's sender.
class microphone_sink {
public:
    virtual void captured(const int16_t* samples, size_t count) = 0;

protected:
    ~microphone_sink() = default;
};

// The one speaker and the one microphone of the library: every source is mixed into the
// speaker, every sink gets each microphone block. A device stream runs while it has a source or
// a sink. Callbacks run on the streams' threads; a source or sink taken off is never called
// again once `remove` returned.
class audio_engine {
public:
    // Calls mixed at once into the speaker; tones do not count.
    static constexpr size_t max_calls = 3;

    explicit audio_engine(std::unique_ptr<sndio::sound_backend> backend);
    ~audio_engine();
    audio_engine(const audio_engine&) = delete;
    audio_engine& operator=(const audio_engine&) = delete;

    // A device by name or by the description a settings page shows (empty: the default; the
    // rule of sndio::find_device); false for one the backend does not list, which changes
    // nothing. A running stream moves to the new device.
    bool use_speaker(const std::string& name);
    bool use_microphone(const std::string& name);

    // False when the device cannot be opened or `call` would pass `max_calls`.
    bool add_source(speaker_source* source, bool call);
    void remove_source(speaker_source* source);
    bool add_sink(microphone_sink* sink);
    void remove_sink(microphone_sink* sink);

    sndio::sound_backend& backend() { return *backend_; }

private:
    struct source_entry {
        speaker_source* source;
        bool call;
    };

    // The listed device's name for a choice ("" for the default), or nothing.
    std::optional<std::string> resolve(sndio::device_kind kind, const std::string& choice);
    std::unique_ptr<sndio::sound_stream> open_speaker();
    std::unique_ptr<sndio::sound_stream> open_microphone();
    void play_block(int16_t* samples, size_t count);
    void capture_block(const int16_t* samples, size_t count);

    std::unique_ptr<sndio::sound_backend> backend_;
    // Held while streams open and close; the stream callbacks never take it.
    std::mutex control_;
    std::string speaker_name_;
    std::string microphone_name_;
    std::unique_ptr<sndio::sound_stream> speaker_;
    std::unique_ptr<sndio::sound_stream> microphone_;
    // Held by the callbacks while they run over the lists.
    std::mutex lists_;
    std::vector<source_entry> sources_;
    std::vector<microphone_sink*> sinks_;
    std::vector<int32_t> mix_;
};

}  // namespace playlib
