// The shared screen: X11 (XShm or XGetImage for the picture, XFixes for the cursor), or a
// GStreamer test pattern chosen by QEL_SCREEN_SOURCE.
#include "meeting_engine/screen_source.h"

#include "meeting_engine/trace.h"
#include "x11_error_trap.h"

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

// The root window, read through shared memory where the server attaches ours, or with plain
// XGetImage where it refuses (a display reached over the network, another user's server): the
// same picture, one more copy. Requests the server refuses are failed grabs, never the end of the
// process (x11_error_trap).
class x11_screen final : public screen_source {
public:
    ~x11_screen() override {
        if (!image_) return;
        XShmDetach(trap_->display(), &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }

    bool open(int* width, int* height) override {
        trap_ = x11_error_trap::open();
        if (!trap_) return false;
        Display* display = trap_->display();
        int event = 0, error = 0;
        cursor_ = XFixesQueryExtension(display, &event, &error);
        Screen* screen = DefaultScreenOfDisplay(display);
        width_ = WidthOfScreen(screen);
        height_ = HeightOfScreen(screen);
        picture_.resize(static_cast<std::size_t>(width_) * height_ * 4);
        if (attach_shared_memory(screen)) {
            trace("screen_source: the screen is read through shared memory\n");
        } else {
            trace("screen_source: the X server gives no shared memory; the screen is read with XGetImage\n");
        }
        // A screen that cannot be read even so fails the share here rather than sending nothing.
        if (!read_screen()) return false;
        *width = width_;
        *height = height_;
        return true;
    }

    const std::uint8_t* grab() override {
        if (!read_screen()) return nullptr;
        if (cursor_) add_cursor();
        return picture_.data();
    }

private:
    // False leaves image_ null: the server has no extension, a picture it makes is not 32-bit, or
    // it refused to attach the segment (its error arrives only after a round trip).
    bool attach_shared_memory(Screen* screen) {
        Display* display = trap_->display();
        if (!XShmQueryExtension(display)) return false;
        image_ =
            XShmCreateImage(display, DefaultVisualOfScreen(screen), DefaultDepthOfScreen(screen), ZPixmap,
                            nullptr, &shm_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        if (!image_) return false;
        shm_.shmid = -1;
        shm_.shmaddr = reinterpret_cast<char*>(-1);
        if (image_->bits_per_pixel == 32) {
            shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                                IPC_CREAT | 0600);
        }
        if (shm_.shmid >= 0) {
            shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
            shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
        }
        shm_.readOnly = False;
        const bool mapped = shm_.shmaddr != reinterpret_cast<char*>(-1);
        if (mapped && XShmAttach(display, &shm_) && trap_->settle() == Success) return true;
        XDestroyImage(image_);
        image_ = nullptr;
        if (mapped) shmdt(shm_.shmaddr);
        return false;
    }

    bool read_screen() {
        Display* display = trap_->display();
        if (image_) {
            if (!XShmGetImage(display, DefaultRootWindow(display), image_, 0, 0, AllPlanes)) return false;
            copy_picture(*image_);
            return true;
        }
        XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_), AllPlanes, ZPixmap);
        if (!image) return false;
        const bool fits = image->bits_per_pixel == 32 && image->width == width_ && image->height == height_;
        if (fits) copy_picture(*image);
        XDestroyImage(image);
        return fits;
    }

    void copy_picture(const XImage& image) {
        const std::size_t row = static_cast<std::size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y) {
            std::memcpy(picture_.data() + row * y,
                        image.data + static_cast<std::size_t>(image.bytes_per_line) * y, row);
        }
    }

    // XFixes gives the cursor as premultiplied ARGB in longs.
    void add_cursor() {
        XFixesCursorImage* image = XFixesGetCursorImage(trap_->display());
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

    std::unique_ptr<x11_error_trap> trap_;  // destroyed last: the image is detached through it
    bool cursor_ = false;
    XImage* image_ = nullptr;  // the shared-memory image; null for plain XGetImage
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
