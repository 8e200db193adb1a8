#include "sipua/h264_sample_sink.h"

namespace sipua {

void h264_sample_sink::put_frame(const h264_frame& frame) {
    const media_format format{frame.codec_id, static_cast<uint32_t>(frame.size.width),
                              static_cast<uint32_t>(frame.size.height)};
    media_sample* sample =
        media_sample::create(media_kind::video, format, frame.data, static_cast<uint32_t>(frame.length),
                             frame.timestamp, frame.key ? sample_flag_key : 0);
    if (sample) queue_.push(sample);
}

}  // namespace sipua
