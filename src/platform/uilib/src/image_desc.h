#pragma once

#include <string>

#include "uilib/types.h"

namespace UiLib::detail {

// An image description: a bare file name, or key='value' pairs (spaces allowed around '='):
// file or res (the image, looked up like skins), dest (l,t,r,b from the control's top-left),
// source (l,t,r,b in image pixels), corner (nine-grid: l,t,r,b kept unstretched), mask (a colour
// drawn transparent), zoomalg (anything but "nearest..." scales smoothly), gray, fade (0-255).
struct ImageDesc {
    std::wstring file;
    RECT dest;
    bool has_dest = false;
    RECT source;
    bool has_source = false;
    RECT corner;
    bool has_corner = false;
    DWORD mask = 0;
    bool has_mask = false;
    bool smooth = false;
    bool gray = false;
    int fade = 255;
};

// Unknown keys are skipped (logged once per key); text after a malformed pair is ignored.
ImageDesc parse_image(LPCTSTR value);

}  // namespace UiLib::detail
