#include <cstdlib>
#include <cstring>

#include "backends.h"
#include "camera/camera_device.h"

namespace qelcam {

camera_backend& backend() {
    static camera_backend* chosen = [] {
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
