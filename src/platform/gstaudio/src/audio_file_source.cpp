#include "gstaudio/audio_file_source.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "gstaudio/source_file.h"

namespace gstaudio {

struct audio_file_source::pipeline {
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

bool bus_reports_error(GstElement* bin) {
    GstBus* bus = gst_element_get_bus(bin);
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!message) return false;
    gst_message_unref(message);
    return true;
}

// Appends what of the sample's audio comes after the `handed` samples of the stream handed out
// so far, at `rate`; how much.
size_t take_after(GstSample* sample, int rate, std::uint64_t& handed, std::vector<int16_t>& out) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    const bool timed = segment && segment->format == GST_FORMAT_TIME && buffer && GST_BUFFER_PTS_IS_VALID(buffer);
    if (!buffer || (timed && segment->time != 0)) return 0;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return 0;
    const auto* data = reinterpret_cast<const int16_t*>(map.data);
    const size_t count = map.size / sizeof(int16_t);
    std::uint64_t first = handed;
    if (timed) {
        const guint64 time = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        if (time != GST_CLOCK_TIME_NONE) first = gst_util_uint64_scale_round(time, static_cast<guint64>(rate), GST_SECOND);
    }
    const size_t skip = first < handed ? static_cast<size_t>(std::min<std::uint64_t>(handed - first, count)) : 0;
    out.insert(out.end(), data + skip, data + count);
    gst_buffer_unmap(buffer, &map);
    handed = std::max<std::uint64_t>(handed, first + count);
    return count - skip;
}

}  // namespace

audio_file_source::audio_file_source(const std::string& path, int rate)
    : pipeline_(std::make_unique<pipeline>()), rate_(rate) {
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
    failed_ = gst_element_set_state(pipeline_->bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE;
    opened_ = !failed_;
}

audio_file_source::~audio_file_source() = default;

audio_file_source::state audio_file_source::pull(std::vector<int16_t>& out, std::chrono::milliseconds wait) {
    if (failed_) return state::failed;
    GstAppSink* sink = GST_APP_SINK(pipeline_->sink);
    while (GstSample* sample = gst_app_sink_try_pull_sample(sink, static_cast<GstClockTime>(wait.count()) * GST_MSECOND)) {
        const size_t taken = take_after(sample, rate_, handed_, out);
        gst_sample_unref(sample);
        if (taken > 0) return state::samples;
    }
    if (bus_reports_error(pipeline_->bin)) {
        failed_ = true;
        return state::failed;
    }
    return gst_app_sink_is_eos(sink) ? state::ended : state::waiting;
}

void audio_file_source::set_paused(bool paused) {
    if (!failed_) gst_element_set_state(pipeline_->bin, paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
}

}  // namespace gstaudio
