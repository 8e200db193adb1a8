#include "end_read_hold.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cstring>
#include <filesystem>
#include <mutex>

#include "hang_guard.h"

namespace {

using namespace std::chrono_literals;

// What the speaker writes in a few blocks, past its file writer's buffer.
constexpr std::uintmax_t played_after_bytes = 16 * 1024;

struct hold_state {
    std::mutex lock;
    bool armed = false;
    std::string speaker_file;
    int forced = 0;
    int seeks_back = 0;
    int sink_buffers = 0;
    // The demuxer that sought near the end, until it seeks back (compared, never used), whether
    // it has pushed audio since, and how many pushes into a demuxer have returned.
    GstObject* looking = nullptr;
    bool pushed_since_look = false;
    int inputs_done = 0;
};

hold_state& state() {
    static hold_state* held = new hold_state;  // the tracer's hooks stay for the process
    return *held;
}

bool is_demuxer(GstObject* object) {
    GstElementFactory* factory = object && GST_IS_ELEMENT(object) ? gst_element_get_factory(GST_ELEMENT(object)) : nullptr;
    return factory && std::strcmp(GST_OBJECT_NAME(factory), "oggdemux") == 0;
}

// The element of the pad (its peer's with `peer`), with a reference, or null.
GstObject* element_of(GstPad* pad, bool peer) {
    GstPad* target = peer ? gst_pad_get_peer(pad) : GST_PAD(gst_object_ref(pad));
    if (!target) return nullptr;
    GstObject* parent = gst_pad_get_parent(target);
    gst_object_unref(target);
    return parent;
}

std::uintmax_t written(const std::string& file) {
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(file, ignored);
    return size == static_cast<std::uintmax_t>(-1) ? 0 : size;
}

template <typename Read>
auto locked(Read read) {
    std::lock_guard guard(state().lock);
    return read(state());
}

void on_buffer(GObject*, GstClockTime, GstPad* pad, GstBuffer* buffer) {
    GstObject* from = element_of(pad, false);
    GstObject* into = element_of(pad, true);
    {
        std::lock_guard guard(state().lock);
        if (into && GST_IS_APP_SINK(into)) ++state().sink_buffers;
        if (from && from == state().looking && !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_HEADER))
            state().pushed_since_look = true;
    }
    if (from) gst_object_unref(from);
    if (into) gst_object_unref(into);
}

void on_buffer_done(GObject*, GstClockTime, GstPad* pad, GstFlowReturn) {
    GstObject* into = element_of(pad, true);
    if (is_demuxer(into)) locked([](hold_state& held) { return ++held.inputs_done; });
    if (into) gst_object_unref(into);
}

// Seeks a demuxer sends upstream: one near the end (a byte beyond the first), then the one back
// to the start (byte 1). An end of stream reaching a demuxer comes after its last push returned.
void on_event(GObject*, GstClockTime, GstPad* pad, GstEvent* event) {
    if (GST_EVENT_TYPE(event) == GST_EVENT_EOS) {
        on_buffer_done(nullptr, 0, pad, GST_FLOW_OK);
        return;
    }
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEEK) return;
    GstFormat format;
    GstSeekType type;
    gint64 start = 0;
    gst_event_parse_seek(event, nullptr, &format, nullptr, &type, &start, nullptr, nullptr);
    GstObject* demuxer = element_of(pad, false);
    const bool ours = is_demuxer(demuxer) && format == GST_FORMAT_BYTES && start >= 1;
    hold_state& held = state();
    std::unique_lock guard(held.lock);
    const bool looked = ours && start == 1 && held.looking == demuxer;
    if (ours && start > 1) {
        held.looking = demuxer;
        held.pushed_since_look = false;
    }
    if (looked) held.looking = nullptr;
    if (demuxer) gst_object_unref(demuxer);
    if (!ours || start != 1 || !held.armed) return;
    if (looked) {
        const int reached_before = held.sink_buffers;
        const int inputs_before = held.inputs_done;
        const std::string file = held.speaker_file;
        guard.unlock();
        // Audio read near the end reaches the sink, or the demuxer has finished the page it read
        // without pushing any.
        const bool waited = hang_guard::poll_until(
            [&] {
                return locked([&](hold_state& h) {
                    return h.sink_buffers > reached_before || (!h.pushed_since_look && h.inputs_done > inputs_before);
                });
            },
            30s);
        const bool reached = waited && locked([&](hold_state& h) { return h.sink_buffers > reached_before; });
        const std::uintmax_t written_then = written(file);
        const bool pulled = reached && hang_guard::poll_until(
                                           [&] { return written(file) >= written_then + played_after_bytes; }, 30s);
        guard.lock();
        if (pulled) ++held.forced;
    }
    ++held.seeks_back;
}

void register_hooks() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        gst_init(nullptr, nullptr);
        const GType type = g_type_register_static_simple(GST_TYPE_TRACER, "QelEndReadHold", sizeof(GstTracerClass),
                                                         nullptr, sizeof(GstTracer), nullptr, GTypeFlags(0));
        GstTracer* tracer = GST_TRACER(g_object_new(type, nullptr));
        gst_tracing_register_hook(tracer, "pad-push-pre", G_CALLBACK(on_buffer));
        gst_tracing_register_hook(tracer, "pad-push-post", G_CALLBACK(on_buffer_done));
        gst_tracing_register_hook(tracer, "pad-push-event-pre", G_CALLBACK(on_event));
    });
}

}  // namespace

end_read_hold::end_read_hold(std::string speaker_file) {
    register_hooks();
    std::lock_guard guard(state().lock);
    state().armed = true;
    state().speaker_file = std::move(speaker_file);
    state().forced = 0;
    state().seeks_back = 0;
}

end_read_hold::~end_read_hold() {
    std::lock_guard guard(state().lock);
    state().armed = false;
}

int end_read_hold::forced() const {
    return locked([](hold_state& held) { return held.forced; });
}

int end_read_hold::seeks_back() const {
    return locked([](hold_state& held) { return held.seeks_back; });
}
