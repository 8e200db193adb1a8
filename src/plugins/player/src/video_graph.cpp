#include "player/video_graph.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "gstaudio/source_file.h"
#include "player/file_speaker.h"
#include "uilib/tray_icon.h"
#include "uilib/video_layer.h"
#include "uilib/window.h"

namespace qel::player {

struct video_graph::pipeline {
    GstElement* bin = nullptr;
    UiLib::HWND window = nullptr;
    std::optional<gstaudio::source_file> file;  // closed once the pipeline is down
    std::atomic<bool> size_sent{false};
    std::atomic<bool> preroll_sent{false};
    ~pipeline() {
        if (!bin) return;
        gst_element_set_state(bin, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(bin);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(bin);
    }
};

namespace {

GstFlowReturn on_frame(GstAppSink* sink, gpointer data) {
    auto* owner = static_cast<video_graph::pipeline*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && buffer &&
        gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const int width = GST_VIDEO_INFO_WIDTH(&info);
        const int height = GST_VIDEO_INFO_HEIGHT(&info);
        if (!owner->size_sent.exchange(true)) {
            UiLib::PostMessage(owner->window, video_graph::notify_message(), video_graph::size_known,
                               static_cast<UiLib::LPARAM>((width << 16) | (height & 0xFFFF)));
        }
        UiLib::PresentVideoLayer(owner->window, map.data, width, height, GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstBusSyncReply on_bus(GstBus*, GstMessage* message, gpointer data) {
    auto* owner = static_cast<video_graph::pipeline*>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
        UiLib::PostMessage(owner->window, video_graph::notify_message(), video_graph::stream_ended, 0);
    // The whole pipeline paused with its first frame: the file holds video. Later seeks
    // preroll again; only the first counts.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE && !owner->preroll_sent.exchange(true))
        UiLib::PostMessage(owner->window, video_graph::notify_message(), video_graph::prerolled, 0);
    return GST_BUS_PASS;
}

}  // namespace

UiLib::UINT video_graph::notify_message() {
    static const UiLib::UINT id = UiLib::RegisterWindowMessageW(L"__Video_GraphNotify");
    return id;
}

video_graph::video_graph(const std::string& path, UiLib::HWND window)
    : path_(path), pipeline_(std::make_unique<pipeline>()) {
    static std::once_flag started;
    std::call_once(started, [] { gst_init(nullptr, nullptr); });
    pipeline_->window = window;
    // The file goes in opened (source_file), never into the pipeline's text. The sound has a
    // graph of its own (prepare_sound).
    if (pipeline_->file.emplace(path).descriptor() < 0) return;
    pipeline_->bin = gst_parse_launch(
        "fdsrc name=source ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! "
        "appsink name=video sync=true max-buffers=2 drop=true",
        nullptr);
    if (!pipeline_->bin) return;
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline_->bin), "source");
    g_object_set(source, "fd", pipeline_->file->descriptor(), nullptr);
    gst_object_unref(source);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline_->bin), "video");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = on_frame;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, pipeline_.get(), nullptr);
    gst_object_unref(sink);
    GstBus* bus = gst_element_get_bus(pipeline_->bin);
    gst_bus_set_sync_handler(bus, on_bus, pipeline_.get(), nullptr);
    gst_object_unref(bus);
}

video_graph::~video_graph() = default;

bool video_graph::run() {
    if (!pipeline_->bin) return false;
    // The first frame comes on GStreamer's threads; `play` goes on from there.
    return gst_element_set_state(pipeline_->bin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

void video_graph::play() {
    if (!pipeline_->bin) return;
    prepare_sound();
    if (gst_element_set_state(pipeline_->bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return;
    if (sound_) sound_->set_running(true);
}

void video_graph::restart() {
    if (!pipeline_->bin) return;
    gst_element_seek_simple(pipeline_->bin, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    prepare_sound();
    gst_element_set_state(pipeline_->bin, GST_STATE_PLAYING);
    if (sound_) sound_->set_running(true);
}

// Its speaker opens before the video plays; its decoder starts then too, on its own threads, so
// a sound that stalls never holds the window.
void video_graph::prepare_sound() {
    sound_.reset();
    // The video's own end (EOS) ends the message: the sound's end tells nobody.
    auto sound = std::make_unique<file_speaker>(path_, nullptr);
    if (!sound->open_speaker()) return;
    sound_ = std::move(sound);
}

}  // namespace qel::player
