/*
 * Decodes a whole audio file into mono 16-bit samples at the wanted rate through a GStreamer
 * pipeline. The pipeline's own threads read, decode and resample, while the calling thread blocks
 * and pulls the results from the appsink until end of stream. The outcome is all or nothing: an
 * error, a stall, too many samples or an empty result gives nullopt, never a partial vector.
 */
#include "playlib/audio_file_decoder.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <memory>
#include <mutex>

namespace playlib {
namespace {

// GStreamer wants an element in the NULL state before its last reference goes; this also stops the
// streaming threads on each early return.
struct pipeline_deleter {
    void operator()(GstElement* pipeline) const {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};
using pipeline_ptr = std::unique_ptr<GstElement, pipeline_deleter>;

// Errors are looked for at each wait; a decoder that hangs on a broken file is given up after
// this many waits without output.
constexpr GstClockTime wait_step = 50 * GST_MSECOND;
// 200 waits of 50 ms in a row make 10 seconds; a pulled sample starts the count again.
constexpr int stall_limit = 200;

// Does not wait. Messages of other types ahead of an error are discarded from the bus.
bool failed(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!message) return false;
    gst_message_unref(message);
    return true;
}

}  // namespace

std::optional<std::vector<int16_t>> decode_audio_file(const std::string& path, int rate, size_t max_samples) {
    static std::once_flag started;
    std::call_once(started, [] { gst_init(nullptr, nullptr); });
    if (path.empty()) return std::nullopt;
    // The file name goes in as a property, never into the pipeline text.
    const std::string description =
        "filesrc name=source ! decodebin ! audioconvert ! audioresample ! "
        "appsink name=sink sync=false caps=audio/x-raw,format=S16LE,channels=1,rate=" + std::to_string(rate);
    GError* error = nullptr;
    pipeline_ptr pipeline(gst_parse_launch(description.c_str(), &error));
    // gst_parse_launch can set an error and still return a pipeline, so the error is freed either
    // way and the pointer alone decides.
    if (error) g_error_free(error);
    if (!pipeline) return std::nullopt;
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline.get()), "source");
    // filesrc takes its location only before it starts, hence ahead of PLAYING.
    g_object_set(source, "location", path.c_str(), nullptr);
    gst_object_unref(source);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink");
    std::unique_ptr<GstElement, decltype(&gst_object_unref)> sink_ref(sink, gst_object_unref);
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return std::nullopt;

    std::vector<int16_t> samples;
    int stalls = 0;
    while (true) {
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), wait_step);
        if (!sample) {
            // A null sample means either end of stream or a wait that ran out.
            if (gst_app_sink_is_eos(GST_APP_SINK(sink))) break;
            if (failed(pipeline.get()) || ++stalls == stall_limit) return std::nullopt;
            continue;
        }
        stalls = 0;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const size_t count = map.size / sizeof(int16_t);
            if (samples.size() + count > max_samples) {
                gst_buffer_unmap(buffer, &map);
                gst_sample_unref(sample);
                return std::nullopt;
            }
            const auto* data = reinterpret_cast<const int16_t*>(map.data);
            samples.insert(samples.end(), data, data + count);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    // An error may have been posted just before the end of stream, so the bus is asked once more.
    if (failed(pipeline.get()) || samples.empty()) return std::nullopt;
    return samples;
}

}  // namespace playlib
