/*
 * Carries audio between the sound devices and the registered play and capture jobs. A supervisor
 * thread starts a worker while jobs exist and ends it after about a second without them; the
 * worker drives the player and the recorder. Captured samples go through the echo canceller, are
 * converted to 48000 Hz and reach the capture jobs. For playback the jobs are mixed at 48000 Hz,
 * converted to the device rate and buffered in a ring. Each job table has its own mutex, which is
 * also held while its jobs are called.
 */
#include "meeting_engine/audio_manager.h"

#include <algorithm>
#include <winport/utf8.h>

#include "meeting_engine/audio_device_name.h"
#include "meeting_engine/engine_clock.h"
#include "meeting_engine/trace.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;

constexpr unsigned output_rate = 48000;
constexpr auto supervisor_slice = 99ms;
constexpr std::int64_t idle_close_ms = 999;
// Input is converted in pieces of at most 10 ms at the highest device rate, so the output always
// fits a fixed area: (held + piece) / batch batches of 480 samples.
constexpr unsigned piece = 320;
constexpr unsigned converted_capacity = 2 * 480;

// Adding a job that is already present succeeds without a second entry. The whole table is
// searched before a free place is used, since the job may sit behind a gap. Returns 0 for null or
// a full table.
template <typename Job, unsigned N>
int add_job(std::mutex& lock, std::atomic<Job*> (&places)[N], Job* job) {
    if (job == nullptr) return 0;
    std::lock_guard<std::mutex> guard(lock);
    std::atomic<Job*>* free_place = nullptr;
    for (std::atomic<Job*>& place : places) {
        Job* held = place.load(std::memory_order_relaxed);
        if (held == job) return 1;
        if (held == nullptr && free_place == nullptr) free_place = &place;
    }
    if (free_place == nullptr) return 0;
    free_place->store(job, std::memory_order_release);
    return 1;
}

// The audio callbacks hold the same mutex while they call jobs, so removal waits for a running
// call, and after it returns the job is not called again unless it is added again. For the same
// reason a job must not add or remove jobs of its own kind from inside its callback: the mutex is
// not recursive and the thread would block itself.
template <typename Job, unsigned N>
int remove_job(std::mutex& lock, std::atomic<Job*> (&places)[N], Job* job) {
    if (job == nullptr) return 0;
    std::lock_guard<std::mutex> guard(lock);
    for (std::atomic<Job*>& place : places) {
        if (place.load(std::memory_order_relaxed) == job) {
            place.store(nullptr, std::memory_order_release);
            return 1;
        }
    }
    return 0;
}

// Reads without the mutex, so the supervisor does not wait behind a job that is being called.
template <typename Job, unsigned N>
bool any_job(const std::atomic<Job*> (&places)[N]) {
    return std::any_of(std::begin(places), std::end(places), [](const std::atomic<Job*>& p) {
        return p.load(std::memory_order_acquire) != nullptr;
    });
}

}  // namespace

audio_manager::~audio_manager() {
    // The threads must end first, because the worker uses the echo canceller.
    close();
    if (aec_ != nullptr) aec_->destroy();
}

bool audio_manager::start(std::shared_ptr<sndio::sound_backend> backend) {
    if (!backend || supervisor_.joinable()) return false;
    backend_ = std::move(backend);
    // Set before the thread starts; otherwise supervise could see false and return at once.
    supervising_ = true;
    supervisor_ = std::thread([this] { supervise(); });
    return true;
}

void audio_manager::close() {
    if (!supervisor_.joinable()) return;
    // The flag is cleared before the wake, so the woken supervisor sees it and need not sit out
    // its 99 ms slice. Joining it also ends the worker, which uses the backend released below.
    supervising_ = false;
    wake_.set();
    supervisor_.join();
    // The backend's own threads run the engine's code: they end here, before the library can go.
    backend_.reset();
    trace("audio_manager.close()\n");
}

int audio_manager::select(sndio::device_kind kind, const wchar_t* name, std::atomic<unsigned>& id) {
    if (name == nullptr || static_cast<unsigned>(name[0]) <= 32 || !backend_) return 0;
    // The product name is what the sound-card service lists: the device's description.
    std::vector<std::wstring> names;
    for (const sndio::device_info& device : backend_->devices(kind))
        names.push_back(winport::detail::from_utf8(device.description));
    const int found = find_audio_device(name, names);
    if (found < 0) return 0;
    // The id is the position in the list just read, so it has meaning only while the device order
    // stays the same.
    id = static_cast<unsigned>(found);
    return 1;
}

int audio_manager::select_speaker(const wchar_t* name) {
    return select(sndio::device_kind::playback, name, speaker_id_);
}
int audio_manager::select_microphone(const wchar_t* name) {
    return select(sndio::device_kind::capture, name, microphone_id_);
}

void audio_manager::supervise() {
    bool idle_seen = false;
    std::int64_t idle_since = 0;
    while (supervising_) {
        wake_.wait_for(supervisor_slice);
        if (!supervising_) break;
        if (has_jobs()) {
            idle_seen = false;
            if (!worker_.joinable()) {
                worker_running_ = true;
                worker_ = std::thread([this] { run_worker(); });
            }
        } else if (worker_.joinable()) {
            const std::int64_t now = engine_now_ms();
            // The first idle pass just notes the time, and a job seen later resets it. With
            // idleness noted at 5000 ms, the worker is stopped on the first pass at 6000 ms or
            // later.
            if (!idle_seen) {
                idle_seen = true;
                idle_since = now;
            } else if (now - idle_since > idle_close_ms) {
                stop_worker();
            }
        }
        ++supervisor_passes_;
    }
    // A std::thread must be joined before it is destroyed or assigned again, so the worker is
    // ended here however the loop was left.
    stop_worker();
}

void audio_manager::stop_worker() {
    if (!worker_.joinable()) return;
    worker_running_ = false;
    worker_.join();
}

void audio_manager::run_worker() {
    CWavePlay player(*backend_, *this);
    CWaveRecord recorder(*backend_, *this);
    // Sets up the converters, the mixer gain and the echo canceller before the first audio is
    // processed.
    on_open(wave_rate);
    int pause = 40;  // eighths of a millisecond
    std::int64_t previous = engine_now_ms();
    while (worker_running_) {
        const std::int64_t now = engine_now_ms();
        // A pass that starts at most 5 ms after the previous one lengthens the pause by an eighth
        // of a millisecond, up to 5 ms; a later one halves it. From 40 a late pass gives 20, a
        // sleep of 2 ms, and twenty timely passes bring it back to 40.
        pause = now - previous <= 5 ? std::min(pause + 1, 40) : pause / 2;
        previous = now;
        player.process(now);
        recorder.process(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause / 8));
    }
    recorder.close();
    player.close();
    trace("wave_device thread exit.\n");
}

int audio_manager::add_play_job(if_audio_play_job* job) {
    const int added = add_job(play_lock_, play_, job);
    // The wake lets the supervisor start the worker now instead of after the rest of its slice.
    if (added) wake_.set();
    return added;
}
// A removal wakes the supervisor too, so the idle second counts from the last one.
int audio_manager::remove_play_job(if_audio_play_job* job) {
    const int removed = remove_job(play_lock_, play_, job);
    if (removed) wake_.set();
    return removed;
}
int audio_manager::add_capture_job(if_audio_capture_job* job) {
    const int added = add_job(capture_lock_, capture_, job);
    if (added) wake_.set();
    return added;
}
int audio_manager::remove_capture_job(if_audio_capture_job* job) {
    const int removed = remove_job(capture_lock_, capture_, job);
    if (removed) wake_.set();
    return removed;
}
bool audio_manager::has_jobs() const {
    return any_job(play_) || any_job(capture_);
}

void audio_manager::on_open(unsigned rate) {
    rate_ = rate;
    microphone_converter_.configure(rate, output_rate);
    speaker_converter_.configure(output_rate, rate);
    mixer_.reset_gain();
    mix_gain_.store(mixer_.mix_gain(), std::memory_order_relaxed);
    // Created once and kept when the worker stops and starts again. If creation gives null, audio
    // passes unprocessed and capture jobs get level 1.0.
    if (aec_ == nullptr) aec_ = create_aec(rate);
}

void audio_manager::on_capture(const std::int16_t* data, unsigned count) {
    const std::int16_t* samples = data;
    float level = 1.0f;
    if (aec_ != nullptr) {
        aec_->push_capture(data, static_cast<int>(count));
        std::int16_t* processed = nullptr;
        // The canceller may hand back another number of samples than was pushed, so count is
        // replaced; 0 means there is nothing to deliver this time.
        count = aec_->take_capture(&processed);
        if (count == 0) return;
        samples = processed;
        level = aec_->get_level();
    }
    bool delivered = false;
    short converted[converted_capacity];
    for (unsigned at = 0; at < count; at += piece) {
        const unsigned n =
            microphone_converter_.process(samples + at, std::min(piece, count - at), converted);
        if (n == 0) continue;
        // Locked for one piece at a time, so a job can be added or removed between the pieces of a
        // long buffer.
        std::lock_guard<std::mutex> guard(capture_lock_);
        for (std::atomic<if_audio_capture_job*>& place : capture_) {
            if_audio_capture_job* job = place.load(std::memory_order_relaxed);
            if (job == nullptr) continue;
            job->on_capture(converted, n, static_cast<int>(output_rate), level);
            delivered = true;
        }
    }
    // The speaker may be ducked only while someone listens to the microphone.
    if (aec_ != nullptr) aec_->set_min_render_gain(delivered ? 0.001f : 1.0f);
}

void audio_manager::on_play(std::int16_t* buffer, unsigned count) {
    if (aec_ != nullptr) aec_->push_render(buffer, count);
    // Tops the ring up block by block until it covers the request; what is left over serves the
    // next call.
    while (speaker_ring_.count() < count) {
        std::int16_t mixed[audio_mixer::block];
        {
            // Held through the mix, so a job whose pointer was copied cannot be removed while it
            // is being read.
            std::lock_guard<std::mutex> guard(play_lock_);
            if_audio_play_job* jobs[play_places];
            for (unsigned i = 0; i < play_places; ++i) jobs[i] = play_[i].load(std::memory_order_relaxed);
            const bool any = mixer_.mix(jobs, play_places, mixed);
            mix_gain_.store(mixer_.mix_gain(), std::memory_order_relaxed);
            if (!any) break;
        }
        short converted[converted_capacity];
        const unsigned n = speaker_converter_.process(mixed, audio_mixer::block, converted);
        // Without this exit a converter that yields nothing or a full ring would keep the loop
        // going for ever.
        if (n == 0 || speaker_ring_.write(converted, n) == 0) break;
    }
    const unsigned got = speaker_ring_.read(buffer, count);
    // Whatever the ring could not supply is played as silence, so the device does not get stale
    // samples.
    std::fill(buffer + got, buffer + count, std::int16_t{0});
    if (aec_ != nullptr) aec_->process_render(buffer, static_cast<int>(count));
}

}  // namespace qelconf
