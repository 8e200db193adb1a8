#include <cstdlib>
#include <cstring>

#include "backends.h"
#include "camera/camera_device.h"

namespace qelcam {

// Freed with the library that linked this layer (the play library, the conference engine): the
// captures it opened are objects of their own and keep nothing of it.
camera_backend& backend() {
    static const std::unique_ptr<camera_backend> chosen = [] {
        const char* name = std::getenv("QEL_CAMERA_BACKEND");
        if (name && std::strcmp(name, "gstreamer") == 0) {
            const char* devices = std::getenv("QEL_CAMERA_DEVICES");
            return make_gstreamer_backend(devices ? devices : "");
        }
        return make_v4l2_backend();
    }();
    return *chosen;
}

}  // namespace qelcam
