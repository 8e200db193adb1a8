/*
 * Steps through the frames of an animated image and packs size, index and delay into a fresh
 * record per call, or returns null when the holder is empty.
 */
#include "talkpane/richtext/gif_frames.h"

#include <uilib/picture.h>

namespace UiLib::RichUI {

bool LoadGif(GifFrameHolder& holder, LPCTSTR path) {
    if (!path) return false;
    return holder.Load(path);
}

std::shared_ptr<const GifInfo_> GetCurrentFrame(const GifFrameHolder& holder) {
    if (holder.IsEmpty()) return nullptr;
    auto frame = std::make_shared<GifInfo_>();
    const SIZE size = CDpiAware::LogicalToDevice(holder.GetImageSize());
    frame->width = size.cx;
    frame->height = size.cy;
    frame->index = holder.GetCurrentFrame();
    frame->delay = holder.GetFrameDelay(frame->index);
    return frame;
}

std::shared_ptr<const GifInfo_> GetNextFrame(GifFrameHolder& holder) {
    if (holder.IsEmpty()) return nullptr;
    holder.NextFrame();
    return GetCurrentFrame(holder);
}

// Unlike the width and height in a frame record, this size is not converted to device pixels here.
SIZE GetImageSize(const GifFrameHolder& holder) {
    return holder.GetImageSize();
}

}  // namespace UiLib::RichUI
