#pragma once

#include <memory>
#include <sndio/sound_backend.h>

namespace qelconf {

// The device's name in the sound layer's list of that kind; empty (the default device) for
// wave_mapper or an id past the list.
std::string wave_device_name(sndio::sound_backend& backend, sndio::device_kind kind, unsigned id);

// Opens the device of that id at 32 kHz in 10-ms blocks; when that fails and the id is not the
// default, the default device. Null when neither opens.
std::unique_ptr<sndio::sound_stream> open_wave_capture(sndio::sound_backend& backend, unsigned id,
                                                       sndio::capture_callback callback);
std::unique_ptr<sndio::sound_stream> open_wave_playback(sndio::sound_backend& backend, unsigned id,
                                                        sndio::playback_callback callback);

}  // namespace qelconf
