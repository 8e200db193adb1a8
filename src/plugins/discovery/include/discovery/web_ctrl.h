#pragma once

#include <cstdint>

#include "homeview/web_ctrl.h"

namespace qel::discovery {

// The discovery panel's page host: the main panel's web page control that opens the work desk
// of an enterprise from the service-URL settings.
class web_ctrl : public homeview::web_ctrl {
public:
    // Loads "qel_workdesk_url" through the settings' URL macros (the token only into an http(s)
    // address of a service host: elsewhere its placeholder is removed first) with every
    // "#ENTERID" filled; nothing without the settings. The page is made once the panel shows.
    void open_url(uint32_t ent_id);
};


}  // namespace qel::discovery
