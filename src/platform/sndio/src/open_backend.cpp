/*
 * Picks the sound backend at run time from the environment variable QEL_SOUND. An unset or empty
 * value tries PulseAudio, then ALSA, then the null device, while a backend asked for by name is
 * not swapped for another real one. The null and file devices are both local_backend, set up from
 * further variables.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "alsa_backend.h"
#include "pulse_backend.h"
#include "sndio/local_backend.h"

namespace sndio {

namespace {

// How long a server has to answer before ALSA is used.
constexpr std::chrono::milliseconds server_wait{2000};

// An unset variable reads as empty, so callers cannot tell the two apart. The check is needed
// because a string must not be built from getenv's null.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Works on the text alone: "a/./b/../c.wav" becomes "a/c.wav" without a look at the disk.
std::string normal_path(const std::string& path) {
    return path.empty() ? path : std::filesystem::path(path).lexically_normal().string();
}

std::unique_ptr<sound_backend> local(bool file) {
    local_backend::options settings;
    settings.file = file;
    settings.devices = parse_device_script(variable("QEL_SOUND_DEVICES"));
    if (file) {
        settings.input_wav = normal_path(variable("QEL_SOUND_IN"));
        settings.output_wav = normal_path(variable("QEL_SOUND_OUT"));
    }
    return std::make_unique<local_backend>(std::move(settings));
}

}  // namespace

bool supported_rate(uint32_t rate) {
    return rate == 8000 || rate == 16000 || rate == 32000 || rate == 48000;
}

std::unique_ptr<sound_backend> open_sound_backend() {
    const std::string choice = variable("QEL_SOUND");
    if (choice == "null") return local(false);
    if (choice == "file") return local(true);
    if (choice == "alsa") return std::make_unique<alsa_backend>();
    if (choice == "pulse" || choice.empty()) {
        // This may hold the caller for about server_wait when a server is slow to become ready.
        if (std::unique_ptr<pulse_backend> pulse = pulse_backend::connect(server_wait)) return pulse;
        if (choice.empty()) {
            if (alsa_backend::default_device_present()) return std::make_unique<alsa_backend>();
            std::fprintf(stderr,
                         "sndio: no PulseAudio server answers and ALSA has no sound card; sound goes to the "
                         "null device\n");
            return local(false);
        }
        std::fprintf(stderr, "sndio: no PulseAudio server answers; sound goes to the null device\n");
        return local(false);
    }
    std::fprintf(stderr, "sndio: unknown QEL_SOUND value (%zu characters); sound goes to the null device\n",
                 choice.size());
    return local(false);
}

}  // namespace sndio
