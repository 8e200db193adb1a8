/*
 * Talks to a PulseAudio server in two separate ways. Device lists, volumes, mutes and change
 * events go through one context on a threaded main loop: a method takes the loop's lock, starts an
 * operation with a request on its own stack, and finish() sleeps until callbacks on the loop's
 * thread have filled the request. Streams bypass that context, each with a blocking pa_simple
 * connection of its own. start() must succeed before anything else is called, which connect()
 * guarantees by handing out only a started backend.
 */
#include "pulse_backend.h"

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>
#include <thread>

#include "change_notifier.h"
#include "io_thread_stream.h"

namespace sndio {

// The volume holds one value per channel along with the channel count, which set_volume() needs in
// order to write a matching volume back.
struct pulse_backend::device_state {
    pa_cvolume volume{};
    bool muted = false;
};

namespace {

// The server's names of its default devices, which every by-name call accepts.
std::string server_name(device_kind kind, const std::string& device) {
    if (!device.empty()) return device;
    return kind == device_kind::playback ? "@DEFAULT_SINK@" : "@DEFAULT_SOURCE@";
}

// The request structs live on the stack of the waiting method. They stay valid for the callbacks
// because that method does not return before finish() has seen the operation end.
struct list_request {
    pa_threaded_mainloop* loop;
    std::vector<device_info> found;
};

struct state_request {
    pa_threaded_mainloop* loop;
    std::optional<pulse_backend::device_state> found;
};

struct success_request {
    pa_threaded_mainloop* loop;
    bool ok = false;
};

// libpulse calls this once per sink with end at 0, then once more with a nonzero end and no info.
// The signal only wakes the waiter; finish() decides from the operation's state whether the list
// is complete.
void on_sink(pa_context*, const pa_sink_info* info, int end, void* data) {
    auto* request = static_cast<list_request*>(data);
    if (end == 0 && info)
        request->found.push_back({info->name, info->description ? info->description : info->name});
    pa_threaded_mainloop_signal(request->loop, 0);
}

void on_source(pa_context*, const pa_source_info* info, int end, void* data) {
    auto* request = static_cast<list_request*>(data);
    // A monitor records what a sink plays: not a microphone.
    if (end == 0 && info && info->monitor_of_sink == PA_INVALID_INDEX)
        request->found.push_back({info->name, info->description ? info->description : info->name});
    pa_threaded_mainloop_signal(request->loop, 0);
}

// One template serves sinks and sources because both info structs have volume and mute fields of
// the same names. For a name the server does not know, found stays empty.
template <typename Info>
void on_state(pa_context*, const Info* info, int end, void* data) {
    auto* request = static_cast<state_request*>(data);
    if (end == 0 && info) request->found = pulse_backend::device_state{info->volume, info->mute != 0};
    pa_threaded_mainloop_signal(request->loop, 0);
}

// The server's verdict is kept apart from the operation's state: a refused change still completes
// its operation, but leaves ok false.
void on_success(pa_context*, int success, void* data) {
    auto* request = static_cast<success_request*>(data);
    request->ok = success != 0;
    pa_threaded_mainloop_signal(request->loop, 0);
}

// An operation cancelled by a lost connection ends without its result callback, so this signal is
// what wakes finish() in that case. It also serves operations started with no result callback,
// such as the subscription.
void on_operation_state(pa_operation*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// start() polls the state and does not depend on this signal; a thread already waiting in finish()
// is woken to look again.
void on_context_state(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// Runs on the main loop's thread, where finish() must not be called, because it would wait for the
// very loop it blocks. The event's details are dropped, so a listener learns only that something
// changed.
void on_event(pa_context*, pa_subscription_event_type_t, uint32_t, void* notifier) {
    static_cast<change_notifier*>(notifier)->raise();
}

// Owns the pa_simple stream and frees it. Counts are in samples while libpulse takes bytes, so 160
// samples become 320 bytes; both calls block until the whole block has been transferred or an
// error occurs.
class pulse_io final : public block_io {
public:
    explicit pulse_io(pa_simple* stream) : stream_(stream) {}
    ~pulse_io() override { pa_simple_free(stream_); }

    bool read(int16_t* samples, size_t count) override {
        int error = 0;
        return pa_simple_read(stream_, samples, count * sizeof(int16_t), &error) == 0;
    }
    bool write(const int16_t* samples, size_t count) override {
        int error = 0;
        return pa_simple_write(stream_, samples, count * sizeof(int16_t), &error) == 0;
    }

private:
    pa_simple* stream_;
};

// Holds the main loop's lock for a scope.
class loop_lock {
public:
    explicit loop_lock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~loop_lock() { pa_threaded_mainloop_unlock(loop_); }
    loop_lock(const loop_lock&) = delete;
    loop_lock& operator=(const loop_lock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

}  // namespace

pulse_backend::pulse_backend() : notifier_(std::make_unique<change_notifier>()) {}

std::unique_ptr<pulse_backend> pulse_backend::connect(std::chrono::milliseconds wait) {
    // The constructor is private, which rules out make_unique. If start() fails halfway, the
    // destructor releases whatever had been created.
    std::unique_ptr<pulse_backend> backend(new pulse_backend());
    if (!backend->start(wait)) return nullptr;
    return backend;
}

bool pulse_backend::start(std::chrono::milliseconds wait) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Mirvo");
    if (!context_) return false;
    // Set before the loop's thread starts, so no lock is needed yet. From
    // pa_threaded_mainloop_start() on, each use of the context needs the loop's lock.
    pa_context_set_state_callback(context_, on_context_state, loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    if (pa_threaded_mainloop_start(loop_) < 0) return false;
    // The main loop has no timed wait: look at the state in short steps up to the limit.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        {
            // The lock covers only the look at the state. Holding it through the sleep would keep
            // the loop's thread from making progress on the connection.
            loop_lock guard(loop_);
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY) break;
            // A failed or terminated context cannot recover, so this gives up at once and does not
            // sit out the rest of the wait.
            if (!PA_CONTEXT_IS_GOOD(state)) return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    loop_lock guard(loop_);
    // The callback is in place before the subscription starts, so no early event is missed. The
    // server bit of the mask brings in changes of the default devices.
    pa_context_set_subscribe_callback(context_, on_event, notifier_.get());
    const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                             PA_SUBSCRIPTION_MASK_SERVER);
    return finish(pa_context_subscribe(context_, mask, nullptr, nullptr));
}

// The order matters. Stopping the loop first, without its lock held, ends its thread, so no
// callback can reach the context or notifier_ during teardown. The context goes before the loop
// whose API it uses, and the null checks cover a start() that failed early.
pulse_backend::~pulse_backend() {
    if (loop_) pa_threaded_mainloop_stop(loop_);
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_) pa_threaded_mainloop_free(loop_);
}

// The caller must hold the loop's lock: the wait gives it up while sleeping, which lets the
// callbacks run, and takes it back before returning. The wait sits in a loop because each list
// entry signals too, not just the end. A null operation, which libpulse returns when a request
// could not be sent, counts as failure.
bool pulse_backend::finish(pa_operation* operation) {
    if (!operation) return false;
    pa_operation_set_state_callback(operation, on_operation_state, loop_);
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

std::vector<device_info> pulse_backend::devices(device_kind kind) {
    list_request request{loop_, {}};
    // If the connection drops during the query, the entries received so far are returned, possibly
    // none.
    loop_lock guard(loop_);
    if (kind == device_kind::playback)
        finish(pa_context_get_sink_info_list(context_, on_sink, &request));
    else
        finish(pa_context_get_source_info_list(context_, on_source, &request));
    return request.found;
}

// The caller must already hold the loop's lock, as volume(), set_volume() and muted() do.
std::optional<pulse_backend::device_state> pulse_backend::state_of(device_kind kind,
                                                                   const std::string& device) {
    state_request request{loop_, std::nullopt};
    const std::string name = server_name(kind, device);
    if (kind == device_kind::playback)
        finish(pa_context_get_sink_info_by_name(context_, name.c_str(), on_state<pa_sink_info>, &request));
    else
        finish(
            pa_context_get_source_info_by_name(context_, name.c_str(), on_state<pa_source_info>, &request));
    return request.found;
}

std::optional<int> pulse_backend::volume(device_kind kind, const std::string& device) {
    loop_lock guard(loop_);
    const std::optional<device_state> state = state_of(kind, device);
    if (!state) return std::nullopt;
    // The channels are averaged and rounded to the nearest percent so that set_volume() reads back
    // unchanged. PA_VOLUME_NORM is 65536, so 33 percent is stored as 21626, which is 32.998
    // percent; plain division would report 32. A server volume above the norm gives more than 100.
    const uint64_t average = pa_cvolume_avg(&state->volume);
    return int((average * 100 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM);
}

bool pulse_backend::set_volume(device_kind kind, const std::string& device, int percent) {
    if (percent < 0 || percent > 100) return false;
    loop_lock guard(loop_);
    // The current state is fetched for its channel count. All channels then get the same value, so
    // a left-right balance set elsewhere is lost.
    std::optional<device_state> state = state_of(kind, device);
    if (!state) return false;
    pa_cvolume_set(&state->volume, state->volume.channels,
                   pa_volume_t(uint64_t(PA_VOLUME_NORM) * percent / 100));
    success_request request{loop_};
    const std::string name = server_name(kind, device);
    if (kind == device_kind::playback)
        finish(
            pa_context_set_sink_volume_by_name(context_, name.c_str(), &state->volume, on_success, &request));
    else
        finish(pa_context_set_source_volume_by_name(context_, name.c_str(), &state->volume, on_success,
                                                    &request));
    return request.ok;
}

std::optional<bool> pulse_backend::muted(device_kind kind, const std::string& device) {
    loop_lock guard(loop_);
    const std::optional<device_state> state = state_of(kind, device);
    if (!state) return std::nullopt;
    return state->muted;
}

bool pulse_backend::set_mute(device_kind kind, const std::string& device, bool mute) {
    loop_lock guard(loop_);
    success_request request{loop_};
    const std::string name = server_name(kind, device);
    if (kind == device_kind::playback)
        finish(pa_context_set_sink_mute_by_name(context_, name.c_str(), mute, on_success, &request));
    else
        finish(pa_context_set_source_mute_by_name(context_, name.c_str(), mute, on_success, &request));
    return request.ok;
}

void pulse_backend::on_change(change_callback callback) {
    notifier_->set(std::move(callback));
}

std::unique_ptr<sound_stream> pulse_backend::open(device_kind kind, const std::string& device,
                                                  stream_format format, capture_callback capture,
                                                  playback_callback playback) {
    // The same limits as for the local devices: a supported rate and a block of one sample up to
    // one second.
    if (!supported_rate(format.rate) || format.block == 0 || format.block > format.rate) return nullptr;
    const pa_sample_spec sample_format{PA_SAMPLE_S16LE, format.rate, 1};
    const uint32_t block_bytes = uint32_t(format.block * sizeof(int16_t));
    // Capture hands over one block at a time; playback keeps about three queued.
    pa_buffer_attr attributes{uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1)};
    if (kind == device_kind::capture)
        attributes.fragsize = block_bytes;
    else
        attributes.tlength = block_bytes * 3;
    int error = 0;
    // Blocks until the server accepts or refuses the stream. An empty device name becomes null,
    // which selects the server's default device.
    pa_simple* stream = pa_simple_new(
        nullptr, "Mirvo", kind == device_kind::capture ? PA_STREAM_RECORD : PA_STREAM_PLAYBACK,
        device.empty() ? nullptr : device.c_str(), "call", &sample_format, nullptr, &attributes, &error);
    if (!stream) return nullptr;
    return std::make_unique<io_thread_stream>(std::make_unique<pulse_io>(stream), format.block,
                                              std::move(capture), std::move(playback), nullptr, device);
}

std::unique_ptr<sound_stream> pulse_backend::open_capture(const std::string& device, stream_format format,
                                                          capture_callback callback) {
    if (!callback) return nullptr;
    return open(device_kind::capture, device, format, std::move(callback), nullptr);
}

std::unique_ptr<sound_stream> pulse_backend::open_playback(const std::string& device, stream_format format,
                                                           playback_callback callback) {
    if (!callback) return nullptr;
    return open(device_kind::playback, device, format, nullptr, std::move(callback));
}

}  // namespace sndio
