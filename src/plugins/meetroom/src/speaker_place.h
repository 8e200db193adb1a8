#pragma once

#include <uilib/types.h>

#include "meeting_engine/qelconf.h"

namespace qel::meetroom {

class ConfManager;

// The session's speaker thumbnails on `renderer` along the bottom of `area`: 192 x 144 with gaps of
// 2, centred, occupied slots packed to the left, above the videos.
void place_speakers(ConfManager& manager, qelconf::if_video_renderer* renderer, const UiLib::RECT& area);

}  // namespace qel::meetroom
