/*
 * Lists the cameras' names, read once at construction, and shows a camera's pictures in a preview.
 */
#include "playlib/camera_devices.h"

#include <camera/camera_device.h>

namespace playlib {

camera_list_impl::camera_list_impl() : names_(qelcam::backend().device_names()) {}

// The pointer belongs to the list; an index out of range gives null.
const char* camera_list_impl::name(int index) {
    return index >= 0 && size_t(index) < names_.size() ? names_[size_t(index)].c_str() : nullptr;
}

bool camera_capture_impl::open(int index, int width, int height) {
    return camera_.open(index, width, height,
                        [this](const i420_picture& picture) { preview_.show(picture); });
}

}  // namespace playlib
