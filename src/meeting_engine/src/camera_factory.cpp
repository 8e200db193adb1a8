/*
 * Lists the cameras, opens them by index and passes their pictures to a callback. For a camera,
 * open picks a mode and connects the sink, run starts the pictures flowing into it, and stop or
 * close ends them; release closes and deletes the object. Control objects hold the device by
 * shared pointer, so they can be used beside an open camera or without one.
 */
#include "meeting_engine/camera_factory.h"

#include <camera/camera_device.h>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "meeting_engine/camera_format.h"
#include "meeting_engine/camera_sink.h"
#include "meeting_engine/trace.h"

namespace qelconf {
namespace {

constexpr unsigned kMaxNames = 100;
constexpr unsigned kRunFailed = 0x80004005;  // the code the run trace has always printed

// The controls of one device; shares the device with its camera while both live.
class CameraConfigImpl final : public if_camera_config {
public:
    explicit CameraConfigImpl(std::shared_ptr<qelcam::camera_capture> device) : device_(std::move(device)) {}
    bool get(int property, camera_property* out) override {
        qelcam::control_value value{};
        if (!out || !device_->get_control(property, &value)) return false;
        *out = {value.minimum, value.maximum, value.default_value, value.step, value.flags, value.value};
        return true;
    }
    bool set(int property, int value, int mode) override {
        // Mode 1 is passed on as true, any other value as false.
        return device_->set_control(property, value, mode == 1);
    }
    void release() override { delete this; }

private:
    ~CameraConfigImpl() = default;
    std::shared_ptr<qelcam::camera_capture> device_;
};

std::shared_ptr<qelcam::camera_capture> open_device(int index) {
    // Tested before the cast, which would turn a negative index into a huge one.
    if (index < 0) return nullptr;
    return qelcam::backend().open(static_cast<std::size_t>(index));
}

// Lives on the heap and ends through release, as the private destructor enforces. The sink and the
// capture callback hold a pointer to it, so the device is stopped before the object goes.
class Camera final : public if_camera {
public:
    explicit Camera(int index) : index_(index) {}

    void release() override {
        close();
        delete this;
    }

    std::string get_name() override {
        // The list is read once. If the index was no longer in it, the name stays empty on later
        // calls too.
        if (!name_read_) {
            const std::vector<std::string> names = qelcam::backend().device_names();
            if (static_cast<std::size_t>(index_) < names.size())
                name_ = names[static_cast<std::size_t>(index_)];
            name_read_ = true;
        }
        return name_;
    }

    // Width in the high 16 bits and height in the low 16: 640 by 480 is 640 x 65536 + 480 =
    // 41943520. It is 0 while closed.
    std::uint32_t get_size() override { return connected_size_; }

    if_camera_config* get_config() override {
        // Shares the open device if there is one; otherwise opens it for the control object alone,
        // and the camera itself stays closed.
        std::shared_ptr<qelcam::camera_capture> device = device_ ? device_ : open_device(index_);
        return device ? new (std::nothrow) CameraConfigImpl(std::move(device)) : nullptr;
    }

    bool open(std::uint32_t size, Callback* callback) override {
        callback_ = callback;
        if (!device_) return build(size);
        // On an open camera the request is first matched to the sizes the device offers. If that
        // gives the current size or none, the connection is kept as it is.
        const std::uint32_t nearest = nearest_size(sizes_, size);
        if (nearest == 0 || nearest == connected_size_) return true;
        // A change of size opens the device anew without starting it, so run has to be called
        // again.
        close();
        if (build(nearest)) return true;
        close();
        return false;
    }

    void close() override {
        // Dropping the pointer is not enough: a control object may still hold the device, which
        // would then go on capturing.
        if (device_) device_->stop();
        device_.reset();
        connected_size_ = 0;
    }

    bool run() override {
        if (!device_) return false;
        // Uses the mode that connect stored, so open must have succeeded. The callback captures
        // this and may be called until the device is stopped.
        if (!device_->start(mode_, [this](const qelcam::camera_picture& picture) {
                sink_.receive(picture.data, picture.length, picture.start_time);
            })) {
            trace("camera.run() error: %0x\n", kRunFailed);
            return false;
        }
        return true;
    }

    // Keeps the device and its mode, so run can start it again without another open.
    bool stop() override {
        if (!device_) return false;
        device_->stop();
        return true;
    }

private:
    ~Camera() = default;

    // On success the device is open and connected but not yet running. If a later step fails,
    // close undoes the opening, so no half-open device stays behind.
    bool build(std::uint32_t wanted) {
        device_ = open_device(index_);
        if (!device_) {
            trace("Camera.open() !create_graph()\n");
            return false;
        }
        const std::vector<qelcam::video_mode> modes = device_->modes();
        if (modes.empty()) {
            trace("Camera.open() !GetOutputPin()\n");
            close();
            return false;
        }
        if (!connect(modes, wanted)) {
            trace("Camera.open() connect_pin() failed!\n");
            close();
            return false;
        }
        return true;
    }

    bool connect(const std::vector<qelcam::video_mode>& modes, std::uint32_t wanted) {
        sizes_ = distinct_sizes(modes);
        const std::optional<qelcam::video_mode> chosen = choose_mode(modes, nearest_size(sizes_, wanted));
        // If no listed mode is chosen, the one the device is set to now is used.
        const qelcam::video_mode mode = chosen ? *chosen : device_->current_mode();
        // Thirty pictures a second are asked; a device with a fixed rate keeps its own.
        mode_ = {mode.format, mode.width, mode.height, 30};
        // The size below is recorded after the sink has accepted the format, so get_size does not
        // report a mode that failed.
        if (!sink_.configure(mode.format, mode.width, mode.height, callback_, this)) return false;
        connected_size_ =
            static_cast<std::uint32_t>(mode.width) << 16 | static_cast<std::uint32_t>(mode.height);
        if (mode.format == camera_rgb32 || mode.format == camera_rgb24) {
            // The trace prints four characters, so the shorter name is padded with a space.
            const char* letters = mode.format == camera_rgb32 ? "RGBA" : "RGB ";
            trace("SET CAMERA FORMAT: %c%c%c%c %ux%u, result:%d\n", letters[0], letters[1], letters[2],
                  letters[3], static_cast<unsigned>(mode.width), static_cast<unsigned>(mode.height), 0);
        }
        return true;
    }

    const int index_;
    std::shared_ptr<qelcam::camera_capture> device_;
    CSinkPin sink_;
    Callback* callback_ = nullptr;
    bool name_read_ = false;
    std::string name_;
    std::vector<std::uint32_t> sizes_;
    std::uint32_t connected_size_ = 0;
    qelcam::video_mode mode_;
};

}  // namespace

camera_factory& camera_factory::instance() {
    static camera_factory factory;
    return factory;
}

unsigned camera_factory::enum_names(std::string* names, unsigned max) {
    if (!names) return 0;
    const std::vector<std::string> found = qelcam::backend().device_names();
    const unsigned count =
        std::min({max, kMaxNames, static_cast<unsigned>(std::min<std::size_t>(found.size(), kMaxNames))});
    for (unsigned i = 0; i < count; ++i) names[i] = found[i];
    return count;
}

if_camera* camera_factory::open(int index) {
    // The index is checked against the cameras present now. The device itself is not opened until
    // Camera::open.
    if (index < 0 || static_cast<std::size_t>(index) >= qelcam::backend().device_names().size())
        return nullptr;
    return new (std::nothrow) Camera(index);
}

// Opens the device without a Camera; the control object is then its holder here, and releasing it
// lets the device go.
if_camera_config* camera_factory::open_config(int index) {
    std::shared_ptr<qelcam::camera_capture> device = open_device(index);
    return device ? new (std::nothrow) CameraConfigImpl(std::move(device)) : nullptr;
}

}  // namespace qelconf
