// The shared screen: X11 (XShm for the picture, XFixes for the cursor), or a GStreamer test
// pattern chosen by QEL_SCREEN_SOURCE.
#include "meeting_engine/screen_source.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <camera/gst_hand_over.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <mutex>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace qelconf {
namespace {

class x11_screen final : public screen_source {
public:
    ~x11_screen() override {
        if (image_) {
            XShmDetach(display_, &shm_);
            XDestroyImage(image_);
            shmdt(shm_.shmaddr);
        }
        if (display_) XCloseDisplay(display_);
    }

    bool open(int* width, int* height) override {
        display_ = XOpenDisplay(nullptr);
        if (!display_ || !XShmQueryExtension(display_)) return false;
        int event = 0, error = 0;
        cursor_ = XFixesQueryExtension(display_, &event, &error);
        Screen* screen = DefaultScreenOfDisplay(display_);
        width_ = WidthOfScreen(screen);
        height_ = HeightOfScreen(screen);
        image_ =
            XShmCreateImage(display_, DefaultVisualOfScreen(screen), DefaultDepthOfScreen(screen), ZPixmap,
                            nullptr, &shm_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        if (!image_ || image_->bits_per_pixel != 32) return false;
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                            IPC_CREAT | 0600);
        if (shm_.shmid < 0) return false;
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
        shm_.readOnly = False;
        if (shm_.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display_, &shm_)) return false;
        picture_.resize(static_cast<std::size_t>(width_) * height_ * 4);
        *width = width_;
        *height = height_;
        return true;
    }

    const std::uint8_t* grab() override {
        if (!image_ || !XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes))
            return nullptr;
        const std::size_t row = static_cast<std::size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y) {
            std::memcpy(picture_.data() + row * y,
                        image_->data + static_cast<std::size_t>(image_->bytes_per_line) * y, row);
        }
        if (cursor_) add_cursor();
        return picture_.data();
    }

private:
    // XFixes gives the cursor as premultiplied ARGB in longs.
    void add_cursor() {
        XFixesCursorImage* image = XFixesGetCursorImage(display_);
        if (!image) return;
        cursor_image cursor;
        cursor.width = image->width;
        cursor.height = image->height;
        cursor.hot_x = image->xhot;
        cursor.hot_y = image->yhot;
        cursor.pixels.resize(static_cast<std::size_t>(image->width) * image->height);
        for (std::size_t i = 0; i < cursor.pixels.size(); ++i)
            cursor.pixels[i] = static_cast<std::uint32_t>(image->pixels[i]);
        draw_cursor(picture_.data(), width_, height_, cursor, image->x, image->y);
        XFree(image);
    }

    Display* display_ = nullptr;
    bool cursor_ = false;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> picture_;
};

// A live test pattern of the given size.
class gstreamer_screen final : public screen_source {
public:
    gstreamer_screen(int width, int height) : width_(width), height_(height) {}
    ~gstreamer_screen() override {
        if (sink_) gst_object_unref(sink_);
        if (pipeline_) {
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            gst_object_unref(pipeline_);
        }
    }

    bool open(int* width, int* height) override {
        static std::once_flag started;
        std::call_once(started, [] { gst_init(nullptr, nullptr); });
        const std::string description =
            "videotestsrc is-live=true pattern=smpte ! video/x-raw,format=BGRx,width=" +
            std::to_string(width_) + ",height=" + std::to_string(height_) +
            ",framerate=50/1 ! appsink name=sink sync=false max-buffers=1 drop=true";
        GError* error = nullptr;
        pipeline_ = gst_parse_launch(description.c_str(), &error);
        if (error) g_error_free(error);
        if (!pipeline_) return false;
        sink_ = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
        if (sink_) qelcam::watch_hand_over(sink_);
        if (!sink_ || gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            return false;
        picture_.resize(static_cast<std::size_t>(width_) * height_ * 4);
        *width = width_;
        *height = height_;
        return true;
    }

    const std::uint8_t* grab() override {
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 100 * GST_MSECOND);
        if (!sample) return nullptr;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        qelcam::take_over(buffer);
        GstMapInfo map;
        bool taken = false;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            taken = map.size >= picture_.size();
            if (taken) std::memcpy(picture_.data(), map.data, picture_.size());
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return taken ? picture_.data() : nullptr;
    }

private:
    int width_, height_;
    GstElement* pipeline_ = nullptr;
    GstElement* sink_ = nullptr;
    std::vector<std::uint8_t> picture_;
};

}  // namespace

std::unique_ptr<screen_source> make_screen_source() {
    const char* chosen = std::getenv("QEL_SCREEN_SOURCE");
    int width = 0, height = 0;
    if (chosen && std::sscanf(chosen, "gstreamer:%dx%d", &width, &height) == 2 && width >= 16 &&
        height >= 16 && width <= 4096 && height <= 4096 && width % 2 == 0 && height % 2 == 0) {
        return std::make_unique<gstreamer_screen>(width, height);
    }
    return std::make_unique<x11_screen>();
}

}  // namespace qelconf
