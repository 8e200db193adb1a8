#pragma once

#include <memory>
#include <string>

#include "camera/camera_device.h"

namespace qelcam {

std::unique_ptr<camera_backend> make_v4l2_backend();
// The devices described by the file (docs/camera.md); none when it cannot be read.
std::unique_ptr<camera_backend> make_gstreamer_backend(const std::string& devices_file);

}  // namespace qelcam
