#pragma once

#include <string>

namespace UiLib {
class CControlUI;
}

namespace qel::homeview {

// The part of a picture of `width` x `height` that fills a control of `dest_width` x
// `dest_height` without distortion: the middle columns or rows, cut in the control's aspect.
struct crop_rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
crop_rect centre_crop(int width, int height, int dest_width, int dest_height);

// The size a picture file reads as (0 x 0 when it is no picture a reader knows).
struct picture_size {
    int width = 0;
    int height = 0;
};
picture_size read_picture_size(const std::wstring& file);

// Shows the picture file in the control, centre-cropped to its fixed size. False (logged) for no
// file name, no control, a picture reading 0 x 0 (the file is deleted) or a control without a
// fixed size; the control keeps its image then.
bool set_face_image(UiLib::CControlUI* control, const wchar_t* image);

}  // namespace qel::homeview
