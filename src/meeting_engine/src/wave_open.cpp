/*
 * Turns a wave device number into a named stream of the sound layer, for capture or playback. Both
 * open functions share one helper that looks up the name, tries it, and falls back to the default
 * device, so they differ only in the backend call they pass in.
 */
#include "wave_open.h"

#include "meeting_engine/wave_device.h"

namespace qelconf {
namespace {

constexpr sndio::stream_format wave_format{wave_rate, wave_block};

template <class Callback, class Open>
std::unique_ptr<sndio::sound_stream> open_with_fallback(sndio::sound_backend& backend, sndio::device_kind kind,
                                                        unsigned id, const Callback& callback, Open open) {
    const std::string name = wave_device_name(backend, kind, id);
    std::unique_ptr<sndio::sound_stream> stream = open(name, callback);
    // An empty name means the default device was just tried, so a second attempt would only repeat
    // it. The callback is passed by const reference because both attempts may need it.
    if (!stream && id != wave_mapper && !name.empty()) stream = open(std::string(), callback);
    return stream;
}

}  // namespace

std::string wave_device_name(sndio::sound_backend& backend, sndio::device_kind kind, unsigned id) {
    if (id == wave_mapper) return {};
    // The id is a position in a list fetched anew on each call, so it can mean another device once
    // the list changes.
    const std::vector<sndio::device_info> devices = backend.devices(kind);
    return id < devices.size() ? devices[id].name : std::string();
}

std::unique_ptr<sndio::sound_stream> open_wave_capture(sndio::sound_backend& backend, unsigned id,
                                                       sndio::capture_callback callback) {
    return open_with_fallback(backend, sndio::device_kind::capture, id, callback,
                              [&](const std::string& name, const sndio::capture_callback& c) {
                                  return backend.open_capture(name, wave_format, c);
                              });
}

std::unique_ptr<sndio::sound_stream> open_wave_playback(sndio::sound_backend& backend, unsigned id,
                                                        sndio::playback_callback callback) {
    return open_with_fallback(backend, sndio::device_kind::playback, id, callback,
                              [&](const std::string& name, const sndio::playback_callback& c) {
                                  return backend.open_playback(name, wave_format, c);
                              });
}

}  // namespace qelconf
