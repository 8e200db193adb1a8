// Scripted cameras for tests and machines without one: each device is a GStreamer test source
// producing the modes its script line lists.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <mutex>
#include <sstream>
#include <thread>

#include "backends.h"
#include "camera/gst_hand_over.h"

namespace qelcam {
namespace {

// One parsed line of the script. modes has at least one entry, because read_script() drops a
// device without any, and current_mode() relies on that when it takes the front one.
struct scripted_device {
    std::string name;
    std::string pattern;
    std::vector<video_mode> modes;
};

struct raw_format {
    std::uint32_t format;
    const char* caps;  // the raw format the test source makes
};
// MJPG is made from I420 because jpegenc compresses the raw picture later in the pipeline. The two
// RGB formats use BGRx and BGR to get the B, G, R order in memory.
constexpr raw_format kFormats[] = {
    {fourcc('M', 'J', 'P', 'G'), "I420"}, {fourcc('I', '4', '2', '0'), "I420"},
    {fourcc('Y', 'V', '1', '2'), "YV12"}, {fourcc('Y', 'U', 'Y', '2'), "YUY2"},
    {fourcc('N', 'V', '1', '2'), "NV12"}, {fourcc('Y', 'V', 'Y', 'U'), "YVYU"},
    {fourcc('U', 'Y', 'V', 'Y'), "UYVY"}, {fourcc('R', 'G', 'B', 'A'), "BGRx"},
    {fourcc('R', 'G', 'B', ' '), "BGR"},
};

const raw_format* find_format(std::uint32_t format) {
    for (const raw_format& f : kFormats) {
        if (f.format == format) return &f;
    }
    return nullptr;
}

bool is_rgb(std::uint32_t format) {
    return format == fourcc('R', 'G', 'B', 'A') || format == fourcc('R', 'G', 'B', ' ');
}

// "YUY2 640x360@30"; false for anything else.
bool parse_mode(const std::string& text, video_mode* out) {
    char code[5] = {};
    int width = 0, height = 0, rate = 0;
    if (text.size() < 4) return false;
    std::memcpy(code, text.data(), 4);
    // The blank in the pattern matches any number of spaces, even none. So "RGB 640x360@30" parses
    // as well: its first four characters are the code with its own space, and the rest starts at
    // 640.
    if (std::sscanf(text.c_str() + 4, " %dx%d@%d", &width, &height, &rate) != 3) return false;
    if (width < 16 || height < 16 || width > 4096 || height > 4096 || rate < 1 || rate > 240) return false;
    *out = {fourcc(code[0], code[1], code[2], code[3]), width, height, rate};
    return find_format(out->format) != nullptr;
}

// One line a device: "name|pattern|mode;mode;...". Lines that do not parse are skipped.
std::vector<scripted_device> read_script(const std::string& path) {
    std::vector<scripted_device> devices;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && devices.size() < 256) {
        std::istringstream fields(line);
        scripted_device device;
        std::string modes;
        // A line with fewer than three fields ends here: "cam|ball" has nothing left to read for
        // the modes.
        if (!std::getline(fields, device.name, '|') || !std::getline(fields, device.pattern, '|') ||
            !std::getline(fields, modes)) {
            continue;
        }
        std::istringstream list(modes);
        std::string item;
        video_mode mode;
        while (std::getline(list, item, ';')) {
            // A mode that does not parse is left out; the others of the line still count.
            if (parse_mode(item, &mode)) device.modes.push_back(mode);
        }
        if (!device.modes.empty()) devices.push_back(std::move(device));
    }
    return devices;
}

class gstreamer_capture final : public camera_capture {
public:
    explicit gstreamer_capture(scripted_device device) : device_(std::move(device)) {}
    // The thread works on this object, so it is joined before the members go. Destroying a
    // std::thread that is still joinable would end the process.
    ~gstreamer_capture() override { stop(); }

    std::vector<video_mode> modes() override { return device_.modes; }
    video_mode current_mode() override { return device_.modes.front(); }

    bool start(const video_mode& mode, picture_sink sink) override {
        // An earlier run is ended first, even when the new mode is then refused.
        stop();
        const raw_format* format = find_format(mode.format);
        // A test device has fixed rates, as many cameras do: the scripted one of the mode is used.
        const video_mode* offered = find_mode(mode);
        if (!format || !offered || !sink) return false;
        std::ostringstream description;
        // Not live but paced by the sink: pictures come in real time with gapless time stamps, and
        // a slow consumer delays them instead of losing them.
        description << "videotestsrc pattern=" << device_.pattern << " ! video/x-raw,format=" << format->caps
                    << ",width=" << mode.width << ",height=" << mode.height
                    << ",framerate=" << offered->frames_per_second << "/1";
        // The test source draws top-down; the flip gives RGB pictures their bottom-up rows.
        if (is_rgb(mode.format)) description << " ! videoflip method=vertical-flip";
        if (mode.format == fourcc('M', 'J', 'P', 'G')) description << " ! jpegenc";
        description << " ! appsink name=sink sync=true max-buffers=2 drop=false";
        GError* error = nullptr;
        pipeline_ = gst_parse_launch(description.str().c_str(), &error);
        // The parser can report an error and still return a pipeline, so the message is just freed
        // and the pointer decides.
        if (error) g_error_free(error);
        if (!pipeline_) return false;
        // This is a new reference. It is dropped below on failure, otherwise by the thread after
        // its last pull.
        GstElement* appsink = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
        if (!appsink || gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            if (appsink) gst_object_unref(appsink);
            release_pipeline();
            return false;
        }
        watch_hand_over(appsink);
        // Set before the thread exists, since pull() ends as soon as it reads false.
        running_ = true;
        thread_ = std::thread([this, appsink, sink = std::move(sink)] {
            pull(GST_APP_SINK(appsink), sink);
            gst_object_unref(appsink);
        });
        return true;
    }

    void stop() override {
        // The order matters: the flag ends the loop, the join waits for a sink call in progress,
        // and only then may the pipeline go. Without a thread or pipeline the steps do nothing, so
        // stopping twice is allowed. The sink must not call this, as it runs on the thread being
        // joined.
        running_ = false;
        if (thread_.joinable()) thread_.join();
        release_pipeline();
    }

    bool get_control(int, control_value*) override { return false; }
    bool set_control(int, int, bool) override { return false; }

private:
    // The rate is not compared: a request for YUY2 640x360 at 15 finds a scripted "YUY2
    // 640x360@30" and runs at 30. Of several rates for one size the first listed is used.
    const video_mode* find_mode(const video_mode& wanted) const {
        for (const video_mode& mode : device_.modes) {
            if (mode.format == wanted.format && mode.width == wanted.width && mode.height == wanted.height)
                return &mode;
        }
        return nullptr;
    }

    // The pull waits a slice at a time, so a stop is seen within one.
    void pull(GstAppSink* appsink, const picture_sink& sink) {
        while (running_) {
            GstSample* sample = gst_app_sink_try_pull_sample(appsink, 20 * GST_MSECOND);
            if (!sample) continue;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            take_over(buffer);
            GstMapInfo map;
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                // Time stamps are in nanoseconds, so 33,333,333 becomes 333,333 units of 100 ns. A
                // buffer without one is delivered with 0.
                const GstClockTime pts = GST_BUFFER_PTS(buffer);
                sink({map.data, map.size,
                      GST_CLOCK_TIME_IS_VALID(pts) ? static_cast<std::int64_t>(pts / 100) : 0});
                // The sink read straight from the mapped buffer, so it is unmapped and released
                // only after the sink has returned.
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
        }
    }

    void release_pipeline() {
        if (!pipeline_) return;
        // GStreamer requires the NULL state before the last reference is dropped; the change also
        // ends the streaming thread.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
    }

    scripted_device device_;
    GstElement* pipeline_ = nullptr;
    // Written by the threads that start and stop, read by the capture thread.
    std::atomic<bool> running_{false};
    std::thread thread_;
};

class gstreamer_backend final : public camera_backend {
public:
    explicit gstreamer_backend(const std::string& path) : path_(path) {
        static std::once_flag started;
        // GStreamer is initialised once, however many backends are made, and before a capture can
        // parse a pipeline.
        std::call_once(started, [] { gst_init(nullptr, nullptr); });
    }
    // The script is read on every look, so a test may change its devices.
    std::vector<std::string> device_names() override {
        std::vector<std::string> names;
        for (const scripted_device& device : read_script(path_)) names.push_back(device.name);
        return names;
    }
    std::unique_ptr<camera_capture> open(std::size_t index) override {
        std::vector<scripted_device> devices = read_script(path_);
        // The index counts the usable lines of the script as it reads now, so one taken from an
        // earlier device_names() may mean another device after an edit.
        if (index >= devices.size()) return nullptr;
        return std::make_unique<gstreamer_capture>(std::move(devices[index]));
    }

private:
    std::string path_;
};

}  // namespace

std::unique_ptr<camera_backend> make_gstreamer_backend(const std::string& devices_file) {
    return std::make_unique<gstreamer_backend>(devices_file);
}

}  // namespace qelcam
