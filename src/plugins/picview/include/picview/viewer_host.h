#pragma once

#include <string>
#include <uilib/types.h>

namespace qel::picview {

// What the viewer's controls ask of the window that shows them.
class viewer_host {
public:
    virtual ~viewer_host() = default;
    virtual bool is_maximized() = 0;
    // Moves the window so that the client point `point` lies `offset` from its top-left corner
    // (the cursor keeps its grip while the window is dragged).
    virtual void drag_window(UiLib::POINT point, UiLib::POINT offset) = 0;
    // The open hand over a picture that pans, else the arrow.
    virtual void set_pan_cursor(bool pan) = 0;
    // A right click on the picture of `path`: keeps the path for the menu's commands and pops the
    // menu up at the client point.
    virtual void open_image_menu(const std::wstring& path, UiLib::POINT point) = 0;
    // The mouse came onto the toolbar at the client point.
    virtual void toolbar_entered(UiLib::POINT point) = 0;
    // The last picture left the list: the viewer closes.
    virtual void close_viewer() = 0;
};

}  // namespace qel::picview
