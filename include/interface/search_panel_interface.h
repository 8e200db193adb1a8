#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace UiLib {
class VirtualWindowBase;
}

namespace qel::popkit {

class ChooseUserDlgBase;

// The search-result panels of the common dialogs: "panel_search_result_main" (the main window's
// search box) and "panel_search_result_select" (inside a member picker). The page is attached
// under the container name the window gives; the window hands it the search box's text and keys.
// Declaration order is slot order.
class ipanel_search_result_interface : public qel::kx::interface_base {
public:
    // Attaches the result page to the container named `container` of `host`; false for a null or
    // empty name or a null host.
    virtual bool create_panel(const wchar_t* container, UiLib::VirtualWindowBase* host) = 0;
    // Searches `key` once the typing pauses (10 ms).
    virtual void Search(const wchar_t* key) = 0;
    // A key pressed in the search box (the toolkit's virtual-key code).
    virtual void on_key(uint32_t key) = 0;
    // The picker the select panel works for; nothing in the main panel.
    virtual void set_listener(ChooseUserDlgBase* picker) = 0;
    // Sets the check box of the first row of `kind` (1 user id, 2 mobile) with that id (select panel).
    virtual void select_item(const wchar_t* id, int32_t kind, bool checked) = 0;
    // Forgets the results of the last search (the rows stay until the next one).
    virtual void reset() = 0;
    virtual void uncheck_all() = 0;
};

}  // namespace qel::popkit
