// The product's cameras: Video4Linux2 devices, captured through memory-mapped buffers.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#include "backends.h"

namespace qelcam {
namespace {

constexpr int kMaxDevices = 64;
// The number asked of the driver, which may grant another; map_buffers() uses at most twice this.
constexpr unsigned kBuffers = 4;

struct format_pair {
    std::uint32_t format;
    std::uint32_t v4l2;
};
// RGBA has two rows: both V4L2 formats are reported as RGBA, and to_v4l2() answers with the upper
// one, V4L2_PIX_FMT_BGR32.
constexpr format_pair kFormats[] = {
    {fourcc('M', 'J', 'P', 'G'), V4L2_PIX_FMT_MJPEG},  {fourcc('I', '4', '2', '0'), V4L2_PIX_FMT_YUV420},
    {fourcc('Y', 'V', '1', '2'), V4L2_PIX_FMT_YVU420}, {fourcc('Y', 'U', 'Y', '2'), V4L2_PIX_FMT_YUYV},
    {fourcc('N', 'V', '1', '2'), V4L2_PIX_FMT_NV12},   {fourcc('Y', 'V', 'Y', 'U'), V4L2_PIX_FMT_YVYU},
    {fourcc('U', 'Y', 'V', 'Y'), V4L2_PIX_FMT_UYVY},   {fourcc('R', 'G', 'B', 'A'), V4L2_PIX_FMT_BGR32},
    {fourcc('R', 'G', 'B', 'A'), V4L2_PIX_FMT_XBGR32}, {fourcc('R', 'G', 'B', ' '), V4L2_PIX_FMT_BGR24},
};

std::uint32_t to_ours(std::uint32_t v4l2) {
    for (const format_pair& f : kFormats) {
        if (f.v4l2 == v4l2) return f.format;
    }
    // Zero stands for a format this layer has no code for; modes() leaves such formats out.
    return 0;
}

std::uint32_t to_v4l2(std::uint32_t format) {
    for (const format_pair& f : kFormats) {
        if (f.format == format) return f.v4l2;
    }
    return 0;
}

// Control ids by property number (picture controls 0..9, camera controls 100..106) and the id
// that switches the control to automatic, where the device has one.
struct control_pair {
    int property;
    std::uint32_t id;
    std::uint32_t automatic;
};
constexpr control_pair kControls[] = {
    {0, V4L2_CID_BRIGHTNESS, 0},
    {1, V4L2_CID_CONTRAST, 0},
    {2, V4L2_CID_HUE, V4L2_CID_HUE_AUTO},
    {3, V4L2_CID_SATURATION, 0},
    {4, V4L2_CID_SHARPNESS, 0},
    {5, V4L2_CID_GAMMA, 0},
    {6, V4L2_CID_COLORFX, 0},
    {7, V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE},
    {8, V4L2_CID_BACKLIGHT_COMPENSATION, 0},
    {9, V4L2_CID_GAIN, V4L2_CID_AUTOGAIN},
    {100, V4L2_CID_PAN_ABSOLUTE, 0},
    {101, V4L2_CID_TILT_ABSOLUTE, 0},
    {102, V4L2_CID_ROTATE, 0},
    {103, V4L2_CID_ZOOM_ABSOLUTE, 0},
    {104, V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO},
    {105, V4L2_CID_IRIS_ABSOLUTE, 0},
    {106, V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO},
};

const control_pair* find_control(int property) {
    for (const control_pair& c : kControls) {
        if (c.property == property) return &c;
    }
    return nullptr;
}

// Repeats a request that a signal interrupted, so callers see other failures only, with errno
// still set for them.
int xioctl(int fd, unsigned long request, void* argument) {
    int result;
    do {
        result = ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

bool is_capture_device(int fd, std::string* name) {
    v4l2_capability capability{};
    if (xioctl(fd, VIDIOC_QUERYCAP, &capability) != 0) return false;
    // With V4L2_CAP_DEVICE_CAPS set, capabilities covers the whole physical device and device_caps
    // just this node. Reading the first alone would let a webcam's metadata node pass as a camera.
    const std::uint32_t caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) return false;
    // strnlen keeps the read inside the card array even when it holds no terminator.
    if (name)
        name->assign(reinterpret_cast<const char*>(capability.card),
                     strnlen(reinterpret_cast<const char*>(capability.card), sizeof capability.card));
    return true;
}

// The capture devices' paths, in number order.
std::vector<std::pair<std::string, std::string>> capture_devices() {
    // Pairs of path and card name. A camera's index is its place in this list, not its number: if
    // only video0 and video2 capture, index 1 is /dev/video2.
    std::vector<std::pair<std::string, std::string>> devices;
    for (int i = 0; i < kMaxDevices; ++i) {
        const std::string path = "/dev/video" + std::to_string(i);
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // Numbers may have gaps, and a node we may not open is passed over in the same way.
        if (fd < 0) continue;
        std::string name;
        if (is_capture_device(fd, &name)) devices.emplace_back(path, name);
        ::close(fd);
    }
    return devices;
}

// The rate of the first interval the driver lists for this size. An interval is the time of one
// frame, so the rate is its inverse: 1/30 gives 30, and 1001/30000 gives 29 after integer
// division. For a range the shortest interval, and so the highest rate, is taken. 30 is assumed
// when the driver gives no answer.
int first_rate(int fd, std::uint32_t pixel_format, std::uint32_t width, std::uint32_t height) {
    v4l2_frmivalenum interval{};
    interval.pixel_format = pixel_format;
    interval.width = width;
    interval.height = height;
    if (xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) != 0) return 30;
    const v4l2_fract f =
        interval.type == V4L2_FRMIVAL_TYPE_DISCRETE ? interval.discrete : interval.stepwise.min;
    return f.numerator ? static_cast<int>(f.denominator / f.numerator) : 30;
}

class v4l2_capture final : public camera_capture {
public:
    // Takes ownership of fd. If the eventfd cannot be made, start() refuses, while modes and
    // controls still work.
    explicit v4l2_capture(int fd) : fd_(fd), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~v4l2_capture() override {
        // The thread polls both descriptors, so it has to end before they are closed.
        stop();
        if (wake_ >= 0) ::close(wake_);
        ::close(fd_);
    }

    std::vector<video_mode> modes() override {
        std::vector<video_mode> modes;
        v4l2_fmtdesc description{};
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The driver ends each list by failing for the first index past its end; the limits of 64
        // and 256 bound the loops for one that does not.
        for (description.index = 0; xioctl(fd_, VIDIOC_ENUM_FMT, &description) == 0 && description.index < 64;
             ++description.index) {
            const std::uint32_t format = to_ours(description.pixelformat);
            if (!format) continue;
            v4l2_frmsizeenum size{};
            size.pixel_format = description.pixelformat;
            for (size.index = 0; xioctl(fd_, VIDIOC_ENUM_FRAMESIZES, &size) == 0 && size.index < 256;
                 ++size.index) {
                const std::uint32_t width =
                    size.type == V4L2_FRMSIZE_TYPE_DISCRETE ? size.discrete.width : size.stepwise.max_width;
                const std::uint32_t height =
                    size.type == V4L2_FRMSIZE_TYPE_DISCRETE ? size.discrete.height : size.stepwise.max_height;
                if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) continue;
                modes.push_back({format, static_cast<int>(width), static_cast<int>(height),
                                 first_rate(fd_, description.pixelformat, width, height)});
                // A stepwise or continuous range is described by a single entry and is listed as
                // one mode, at its largest size.
                if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) break;
            }
        }
        return modes;
    }

    video_mode current_mode() override {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // A failed query yields an empty mode with every field 0.
        if (xioctl(fd_, VIDIOC_G_FMT, &format) != 0) return {};
        // VIDIOC_G_FMT carries no frame rate, so 30 is filled in.
        return {to_ours(format.fmt.pix.pixelformat), static_cast<int>(format.fmt.pix.width),
                static_cast<int>(format.fmt.pix.height), 30};
    }

    bool start(const video_mode& mode, picture_sink sink) override {
        stop();
        // The order matters: the driver sizes its buffers for the format set just before.
        // release_buffers() also clears up a set that was mapped only in part.
        if (wake_ < 0 || !sink || !set_mode(mode) || !map_buffers()) {
            release_buffers();
            return false;
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(fd_, VIDIOC_STREAMON, &type) != 0) {
            release_buffers();
            return false;
        }
        // Clears the signal of an earlier stop(), which would otherwise end the new thread at its
        // first poll. The eventfd does not block, so the loop ends once the counter is 0.
        std::uint64_t drained;
        while (::read(wake_, &drained, sizeof drained) > 0) {
        }
        streaming_ = true;
        thread_ = std::thread([this, sink = std::move(sink)] { capture(sink); });
        return true;
    }

    // The poll is woken first; the stream is stopped and its buffers freed once the thread ended.
    void stop() override {
        // streaming_ stays set when the capture thread has ended by itself after a device error,
        // so the thread is still joined here and the buffers are freed.
        if (!streaming_) return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        thread_.join();
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        xioctl(fd_, VIDIOC_STREAMOFF, &type);
        release_buffers();
        streaming_ = false;
    }

    // The flags handed out tell what the control can do, not how it is set now: 3 (automatic 1
    // plus manual 2) when it has an automatic switch, otherwise 2. A control the driver marks as
    // disabled counts as missing.
    bool get_control(int property, control_value* out) override {
        const control_pair* control = find_control(property);
        if (!control || !out) return false;
        v4l2_queryctrl query{};
        query.id = control->id;
        v4l2_control value{};
        value.id = control->id;
        if (xioctl(fd_, VIDIOC_QUERYCTRL, &query) != 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED) ||
            xioctl(fd_, VIDIOC_G_CTRL, &value) != 0) {
            return false;
        }
        *out = {query.minimum, query.maximum, query.default_value, query.step, control->automatic ? 3 : 2,
                value.value};
        return true;
    }

    bool set_control(int property, int value, bool automatic) override {
        const control_pair* control = find_control(property);
        if (!control) return false;
        // The switch goes first, because a driver may refuse or ignore a manual value while
        // automatic is on. Turning automatic on ends there and value is not used; a control
        // without a switch refuses automatic.
        if (control->automatic) {
            // Exposure's automatic switch is a menu (aperture priority is "automatic" on webcams).
            v4l2_control mode{control->automatic,
                              control->automatic == V4L2_CID_EXPOSURE_AUTO
                                  ? (automatic ? V4L2_EXPOSURE_APERTURE_PRIORITY : V4L2_EXPOSURE_MANUAL)
                                  : (automatic ? 1 : 0)};
            if (xioctl(fd_, VIDIOC_S_CTRL, &mode) != 0) return false;
            if (automatic) return true;
        } else if (automatic) {
            return false;
        }
        v4l2_control setting{control->id, value};
        return xioctl(fd_, VIDIOC_S_CTRL, &setting) == 0;
    }

private:
    // start stays MAP_FAILED until the mapping succeeds, which is how release_buffers() knows what
    // to unmap.
    struct mapped {
        void* start = MAP_FAILED;
        std::size_t length = 0;
    };

    bool set_mode(const video_mode& mode) {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = static_cast<std::uint32_t>(mode.width);
        format.fmt.pix.height = static_cast<std::uint32_t>(mode.height);
        format.fmt.pix.pixelformat = to_v4l2(mode.format);
        format.fmt.pix.field = V4L2_FIELD_NONE;
        // VIDIOC_S_FMT may succeed with the nearest mode the device has and write that back. If
        // 640x480 was asked for and 640x360 came back, it counts as a refusal, since the sink
        // expects the size it asked for.
        if (xioctl(fd_, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != to_v4l2(mode.format) ||
            format.fmt.pix.width != static_cast<std::uint32_t>(mode.width) ||
            format.fmt.pix.height != static_cast<std::uint32_t>(mode.height)) {
            return false;
        }
        rgb_row_ = 0;
        if (mode.format == fourcc('R', 'G', 'B', 'A') || mode.format == fourcc('R', 'G', 'B', ' ')) {
            // The driver's row length, including any padding. It stays 0 for the other formats,
            // which tells deliver() to pass them on unchanged.
            rgb_row_ = format.fmt.pix.bytesperline;
            rgb_rows_ = mode.height;
        }
        v4l2_streamparm parameters{};
        parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // V4L2 takes the time of one frame, not a rate: 25 frames per second go in as 1/25. A mode
        // without a rate asks for 30.
        parameters.parm.capture.timeperframe = {
            1, static_cast<std::uint32_t>(mode.frames_per_second > 0 ? mode.frames_per_second : 30)};
        xioctl(fd_, VIDIOC_S_PARM, &parameters);  // a device with a fixed rate keeps its own
        return true;
    }

    bool map_buffers() {
        v4l2_requestbuffers request{};
        request.count = kBuffers;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count == 0) return false;
        // The driver may grant more or fewer than the 4 asked for; up to 8 are used. The entries
        // start out unmapped, so a return halfway leaves release_buffers() a correct list.
        buffers_.assign(std::min(request.count, kBuffers * 2), mapped{});
        for (unsigned i = 0; i < buffers_.size(); ++i) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (xioctl(fd_, VIDIOC_QUERYBUF, &buffer) != 0) return false;
            // m.offset is the driver's mark for this buffer, not a position in a file.
            buffers_[i].start =
                mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
            if (buffers_[i].start == MAP_FAILED) return false;
            buffers_[i].length = buffer.length;
            // From here the buffer is the driver's to fill, until VIDIOC_DQBUF gives it back.
            if (xioctl(fd_, VIDIOC_QBUF, &buffer) != 0) return false;
        }
        return true;
    }

    void release_buffers() {
        // The mappings go first, since a driver may refuse to free buffers that are still mapped.
        // The request below has a count of 0, which asks it to free them.
        for (mapped& buffer : buffers_) {
            if (buffer.start != MAP_FAILED) munmap(buffer.start, buffer.length);
        }
        buffers_.clear();
        v4l2_requestbuffers none{};
        none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        none.memory = V4L2_MEMORY_MMAP;
        xioctl(fd_, VIDIOC_REQBUFS, &none);
    }

    // Body of the capture thread. It ends when stop() signals wake_ or when the device fails; in
    // both cases stop() still has to join it.
    void capture(const picture_sink& sink) {
        pollfd watched[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        while (true) {
            // There is no time limit, so while the device is silent only wake_ can end the wait.
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Looked at before the device, so that a picture which is ready at the same time does
            // not delay a stop.
            if (watched[1].revents) return;
            if (watched[0].revents & (POLLERR | POLLHUP)) return;
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (xioctl(fd_, VIDIOC_DQBUF, &buffer) != 0) {
                // The descriptor does not block: no filled buffer was there after all, so the wait
                // goes on.
                if (errno == EAGAIN) continue;
                return;
            }
            // A picture the driver marks as damaged is not delivered, but its buffer still goes
            // back below; otherwise the driver would run out of buffers.
            if (buffer.index < buffers_.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR)) {
                const mapped& area = buffers_[buffer.index];
                const std::size_t used = std::min<std::size_t>(buffer.bytesused, area.length);
                // Seconds and microseconds become 100-ns units: 2 s and 500 us give 20,000,000 +
                // 5,000 = 20,005,000.
                const std::int64_t start = static_cast<std::int64_t>(buffer.timestamp.tv_sec) * 10'000'000 +
                                           buffer.timestamp.tv_usec * 10;
                deliver(sink, static_cast<const std::uint8_t*>(area.start), used, start);
            }
            // Requeued only after the sink has returned, because the driver may then overwrite the
            // memory. A slow sink leaves the driver with fewer buffers to fill.
            xioctl(fd_, VIDIOC_QBUF, &buffer);
        }
    }

    // RGB rows come top-down from the device and leave bottom-up.
    void deliver(const picture_sink& sink, const std::uint8_t* data, std::size_t used, std::int64_t start) {
        if (rgb_row_ == 0) {
            sink({data, used, start});
            return;
        }
        const std::size_t whole = std::size_t{rgb_row_} * static_cast<std::size_t>(rgb_rows_);
        // The flip reads every row, so a picture that came short is dropped rather than read past
        // its end.
        if (used < whole) return;
        // The buffer is kept between pictures, so it allocates only when it has to grow.
        flipped_.resize(whole);
        // With 480 rows, row 0 goes to place 479 and row 479 to place 0; padding is copied with
        // its row.
        for (int row = 0; row < rgb_rows_; ++row) {
            std::memcpy(
                flipped_.data() + std::size_t{rgb_row_} * static_cast<std::size_t>(rgb_rows_ - 1 - row),
                data + std::size_t{rgb_row_} * static_cast<std::size_t>(row), rgb_row_);
        }
        sink({flipped_.data(), whole, start});
    }

    const int fd_;
    const int wake_;
    std::vector<mapped> buffers_;
    bool streaming_ = false;
    std::thread thread_;
    // Set by set_mode() while no capture thread runs, since start() stops the old one first, so
    // the thread reads these without a lock.
    std::uint32_t rgb_row_ = 0;
    int rgb_rows_ = 0;
    std::vector<std::uint8_t> flipped_;
};

class v4l2_backend final : public camera_backend {
public:
    std::vector<std::string> device_names() override {
        std::vector<std::string> names;
        for (auto& device : capture_devices()) names.push_back(device.second);
        return names;
    }
    std::unique_ptr<camera_capture> open(std::size_t index) override {
        // The devices are looked up anew, so an index from an earlier device_names() holds only
        // while no camera has come or gone.
        const auto devices = capture_devices();
        if (index >= devices.size()) return nullptr;
        // O_NONBLOCK matters for the capture loop: without it VIDIOC_DQBUF could block where
        // stop() cannot wake it.
        const int fd = ::open(devices[index].first.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return nullptr;
        // The node was closed after the lookup and may belong to another device by now, so it is
        // checked again.
        if (!is_capture_device(fd, nullptr)) {
            ::close(fd);
            return nullptr;
        }
        // From here the capture owns the descriptor and closes it.
        return std::make_unique<v4l2_capture>(fd);
    }
};

}  // namespace

std::unique_ptr<camera_backend> make_v4l2_backend() {
    return std::make_unique<v4l2_backend>();
}

}  // namespace qelcam
