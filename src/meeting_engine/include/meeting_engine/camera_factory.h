#pragma once

#include <string>

#include "meeting_engine/camera.h"

namespace qelconf {

// The PC's cameras through the camera layer (docs/camera.md).
class camera_factory {
public:
    // The process's factory, made on first use.
    static camera_factory& instance();

    // At most min(max, 100) device names into `names`; the count.
    unsigned enum_names(std::string* names, unsigned max);
    // The camera at the index, not yet opened; null when there is none.
    if_camera* open(int index);
    // The controls of the camera at the index; null when it cannot be opened.
    if_camera_config* open_config(int index);
};

}  // namespace qelconf
