// The library's two exports; everything else of libQelConf.so is hidden.
#include <new>

#include "meeting_engine/media_factory.h"
#include "video_conf_impl.h"

extern "C" {

qelconf::if_video_conf* create_video_conf(qelconf::if_video_conf::event_dispatch* sink) {
    if (sink == nullptr) return nullptr;
    qelconf::media_factory& media = qelconf::process_media_factory();
    return new (std::nothrow) qelconf::video_conf_impl(*sink, media.audio(), media.get_video_source());
}

qelconf::if_media_factory* get_media_factory() {
    return &qelconf::process_media_factory();
}
}
