#pragma once

#include <memory>
#include <uilib/gif.h>

// The frames of a small animation of the conversation (a bubble's sending spinner, the history
// row's loading ring): each file is decoded once per process by the toolkit's frame cache and
// shared; a holder keeps only its own current frame.
namespace UiLib::RichUI {

// One frame as its painters see it.
struct GifInfo_ {
    int width = 0;
    int height = 0;
    // How long the frame stays, in ms.
    UINT delay = 0;
    bool alpha = true;
    int index = 0;
};

using GifFrameHolder = CGifFrames;

// True when the holder now shows the animation at `path` (a skin path, or absolute when it starts
// with "/"); a null path or a file nothing provides leaves the holder as it was.
bool LoadGif(GifFrameHolder& holder, LPCTSTR path);
// The current frame (none without an animation).
std::shared_ptr<const GifInfo_> GetCurrentFrame(const GifFrameHolder& holder);
// Steps to the next frame (after the last: the first) and answers it.
std::shared_ptr<const GifInfo_> GetNextFrame(GifFrameHolder& holder);
SIZE GetImageSize(const GifFrameHolder& holder);

}  // namespace UiLib::RichUI
