#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace UiLib {
class VirtualWindowBase;
}

namespace qel::popkit {

// The main window's search result page ("panel_search_result_main" of the common dialogs): the
// page is attached under the container name the window gives, and the window hands it the
// search box's text and keys.
class ipanel_search_result_interface : public qel::kx::interface_base {
public:
    // Attaches the result page to the container named `container` of `host`.
    virtual bool create_panel(const wchar_t* container, UiLib::VirtualWindowBase* host) = 0;
    virtual void Search(const wchar_t* text) = 0;
    // The box was emptied: the page forgets the last search.
    virtual void reset() = 0;
    // A key pressed in the search box (the toolkit's virtual-key code).
    virtual void on_key(uint32_t key) = 0;
};

}  // namespace qel::popkit
