#include "end_read_hold.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "hang_guard.h"

namespace {

using namespace std::chrono_literals;

// What the speaker writes in a few blocks, past its file writer's buffer.
constexpr std::uintmax_t played_after_bytes = 16 * 1024;

struct hold_state {
    std::mutex lock;
    bool armed = false;
    std::string speaker_file;
    int sink_buffers = 0;
    int forced = 0;
    std::set<GstObject*> looked_near_the_end;  // demuxers whose seek near the end went upstream
};

hold_state& state() {
    static hold_state* held = new hold_state;  // the tracer's hooks stay for the process
    return *held;
}

bool parent_is_demuxer(GstPad* pad) {
    GstObject* parent = gst_pad_get_parent(pad);
    if (!parent) return false;
    GstElementFactory* factory = GST_IS_ELEMENT(parent) ? gst_element_get_factory(GST_ELEMENT(parent)) : nullptr;
    const bool demuxer = factory && std::strcmp(GST_OBJECT_NAME(factory), "oggdemux") == 0;
    gst_object_unref(parent);
    return demuxer;
}

bool peer_is_app_sink(GstPad* pad) {
    GstPad* peer = gst_pad_get_peer(pad);
    if (!peer) return false;
    GstObject* parent = gst_pad_get_parent(peer);
    const bool sink = parent && GST_IS_APP_SINK(parent);
    if (parent) gst_object_unref(parent);
    gst_object_unref(peer);
    return sink;
}

std::uintmax_t written(const std::string& file) {
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(file, ignored);
    return size == static_cast<std::uintmax_t>(-1) ? 0 : size;
}

int sink_buffers() {
    std::lock_guard guard(state().lock);
    return state().sink_buffers;
}

void on_buffer(GObject*, GstClockTime, GstPad* pad, GstBuffer*) {
    if (!peer_is_app_sink(pad)) return;
    std::lock_guard guard(state().lock);
    ++state().sink_buffers;
}

// The seek back to the file's start (byte 1) after the look near the end (a byte seek beyond it).
void on_event(GObject*, GstClockTime, GstPad* pad, GstEvent* event) {
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEEK || !parent_is_demuxer(pad)) return;
    GstFormat format;
    GstSeekType type;
    gint64 start = 0;
    gst_event_parse_seek(event, nullptr, &format, nullptr, &type, &start, nullptr, nullptr);
    if (format != GST_FORMAT_BYTES) return;
    hold_state& held = state();
    GstObject* demuxer = gst_pad_get_parent(pad);
    std::unique_lock guard(held.lock);
    // Kept by address only between its two seeks: the element may go after the seek back.
    const bool looked = start == 1 ? held.looked_near_the_end.erase(demuxer) != 0 : false;
    if (start > 1) held.looked_near_the_end.insert(demuxer);
    gst_object_unref(demuxer);
    if (!held.armed || start != 1 || !looked) return;
    const int before = held.sink_buffers;
    const std::string file = held.speaker_file;
    guard.unlock();
    if (!hang_guard::poll_until([&] { return sink_buffers() > before; }, 30s)) return;
    const std::uintmax_t reached = written(file);
    if (!hang_guard::poll_until([&] { return written(file) >= reached + played_after_bytes; }, 30s)) return;
    guard.lock();
    ++held.forced;
}

void register_hooks() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        gst_init(nullptr, nullptr);
        const GType type = g_type_register_static_simple(GST_TYPE_TRACER, "QelEndReadHold", sizeof(GstTracerClass),
                                                         nullptr, sizeof(GstTracer), nullptr, GTypeFlags(0));
        GstTracer* tracer = GST_TRACER(g_object_new(type, nullptr));
        gst_tracing_register_hook(tracer, "pad-push-pre", G_CALLBACK(on_buffer));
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
}

end_read_hold::~end_read_hold() {
    std::lock_guard guard(state().lock);
    state().armed = false;
}

int end_read_hold::forced() const {
    std::lock_guard guard(state().lock);
    return state().forced;
}
