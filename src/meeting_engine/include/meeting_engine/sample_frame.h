#pragma once

#include "meeting_engine/media_sample.h"
#include "meeting_engine/video_renderer.h"

namespace qelconf {

// Describes an uncompressed picture sample ('I420' planes or 'BGRA' rows of the format's size)
// for the renderer; false for another FOURCC or when the sample's bytes are fewer than the format
// needs (the renderer never reads past a sample).
bool frame_of_sample(const if_media_sample& sample, const video_format& format, render_frame* out);

}  // namespace qelconf
