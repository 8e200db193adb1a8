#pragma once

#include <string>

#include "camera/camera_device.h"

namespace qelcam {

// Each lives for the process.
camera_backend* make_v4l2_backend();
// The devices described by the file (docs/camera.md); none when it cannot be read.
camera_backend* make_gstreamer_backend(const std::string& devices_file);

}  // namespace qelcam
