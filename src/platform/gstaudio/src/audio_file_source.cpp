#include "gstaudio/audio_file_source.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "gstaudio/source_file.h"
#include "stream_order.h"
#include "winport/hand_over.h"

namespace gstaudio {

struct audio_file_source::pipeline {
    explicit pipeline(int rate) : order(rate / 100, rate / 2) {}
    // The stream's starts at the sink, each buffer marked with the count of its own.
    std::atomic<std::uint64_t> starts{0};
    stream_order order;  // the puller's: ahead by 10 ms still goes on, held back up to 500 ms
    GstElement* bin = nullptr;
    GstElement* sink = nullptr;
    std::optional<source_file> file;  // closed once the pipeline is down
    ~pipeline() {
        if (sink) gst_object_unref(sink);
        if (bin) {
            gst_element_set_state(bin, GST_STATE_NULL);
            gst_object_unref(bin);
        }
    }
};

namespace {

// An error, or the decoder's stream that could not be linked on to the converter (a stream that is
// no audio, or audio no converter takes: decodebin only warns, and the pipeline then waits for
// ever with nothing to give the sink).
bool bus_reports_failure(GstElement* bin) {
    GstBus* bus = gst_element_get_bus(bin);
    bool failed = false;
    while (GstMessage* message =
               gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_WARNING))) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            failed = true;
        } else {
            GError* warning = nullptr;
            gst_message_parse_warning(message, &warning, nullptr);
            failed = failed || (warning && g_error_matches(warning, GST_PARSE_ERROR, GST_PARSE_ERROR_DELAYED_LINK));
            if (warning) g_error_free(warning);
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return failed;
}

// A flush reaches the sink when a demuxer seeks back to the start after it looked for the
// stream's length near the end of the file; buffers read there may have come through before it.
// Each buffer keeps, in its end offset (unused by a sink), the count of flushes before it. The
// mark is written on the streaming thread and read by the puller once the sink's queue handed the
// buffer over; the puller's unref hands the buffer's memory back for GLib to make a later buffer
// of. Both hand-offs run under GLib's locks, unseen by ThreadSanitizer: shown to it
// (winport/hand_over.h), each side taking the buffer before it touches it and handing it on after.
GstPadProbeReturn mark_start(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto& starts = *static_cast<std::atomic<std::uint64_t>*>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
        winport::take_over(buffer);
        GST_BUFFER_OFFSET_END(buffer) = starts.load();
        winport::hand_over(buffer);
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
    } else if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP) {
        ++starts;
    }
    return GST_PAD_PROBE_OK;
}

// The place of the buffer's first sample in the stream, at `rate`, when it is timed.
std::optional<std::uint64_t> first_sample(GstSample* sample, GstBuffer* buffer, int rate) {
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (!segment || segment->format != GST_FORMAT_TIME || !GST_BUFFER_PTS_IS_VALID(buffer)) return std::nullopt;
    const guint64 time = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (time == GST_CLOCK_TIME_NONE) return std::nullopt;
    return gst_util_uint64_scale_round(time, static_cast<guint64>(rate), GST_SECOND);
}

}  // namespace

audio_file_source::audio_file_source(const std::string& path, int rate)
    : pipeline_(std::make_unique<pipeline>(rate)), rate_(rate) {
    static std::once_flag started;
    std::call_once(started, [] { gst_init(nullptr, nullptr); });
    failed_ = true;
    if (path.empty()) return;
    // The file goes in opened (source_file), never into the pipeline's text.
    if (pipeline_->file.emplace(path).descriptor() < 0) return;
    const std::string description =
        "fdsrc name=source ! decodebin ! audioconvert ! audioresample ! "
        "appsink name=sink sync=false max-buffers=8 caps=audio/x-raw,format=S16LE,channels=1,rate=" +
        std::to_string(rate);
    GError* error = nullptr;
    pipeline_->bin = gst_parse_launch(description.c_str(), &error);
    if (error) g_error_free(error);
    if (!pipeline_->bin) return;
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline_->bin), "source");
    g_object_set(source, "fd", pipeline_->file->descriptor(), nullptr);
    gst_object_unref(source);
    pipeline_->sink = gst_bin_get_by_name(GST_BIN(pipeline_->bin), "sink");
    GstPad* input = gst_element_get_static_pad(pipeline_->sink, "sink");
    gst_pad_add_probe(input, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      mark_start, &pipeline_->starts, nullptr);
    gst_object_unref(input);
    failed_ = gst_element_set_state(pipeline_->bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE;
    opened_ = !failed_;
}

audio_file_source::~audio_file_source() = default;

audio_file_source::state audio_file_source::pull(std::vector<int16_t>& out, std::chrono::milliseconds wait) {
    if (failed_) return state::failed;
    GstAppSink* sink = GST_APP_SINK(pipeline_->sink);
    const size_t before = out.size();
    while (GstSample* sample = gst_app_sink_try_pull_sample(sink, static_cast<GstClockTime>(wait.count()) * GST_MSECOND)) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        winport::take_over(buffer);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            pipeline_->order.add(GST_BUFFER_OFFSET_END(buffer), first_sample(sample, buffer, rate_),
                                 reinterpret_cast<const int16_t*>(map.data), map.size / sizeof(int16_t), out);
            gst_buffer_unmap(buffer, &map);
        }
        winport::hand_over(buffer);
        gst_sample_unref(sample);
        if (out.size() > before) return state::samples;
    }
    if (bus_reports_failure(pipeline_->bin)) {
        failed_ = true;
        return state::failed;
    }
    if (!gst_app_sink_is_eos(sink)) return state::waiting;
    pipeline_->order.finish(out);
    return out.size() > before ? state::samples : state::ended;
}

void audio_file_source::set_paused(bool paused) {
    if (!failed_) gst_element_set_state(pipeline_->bin, paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
}

}  // namespace gstaudio
