#pragma once

namespace UiLib::RichUI {

// Counts the conversation views that exist (UI thread). The caches they share (kept row images,
// shaped lines) serve the views that show: once the last view is gone they are dropped, and the
// heap the view and its rows freed goes back to the system (the allocator keeps freed pages
// otherwise), from the UI loop after the view's destruction has finished.
class view_presence {
public:
    view_presence();
    ~view_presence();
    view_presence(const view_presence&) = delete;
    view_presence& operator=(const view_presence&) = delete;
};

}  // namespace UiLib::RichUI
