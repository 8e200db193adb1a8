#pragma once

#include <QColor>
#include <optional>
#include <string>

#include "two_clients.h"

namespace two_clients {

// Where on the screen the page at `page` draws a block of `colour` (at least `least` pixels of
// it), once it does within `limit`: the block's extent, in screen pixels. A page's buttons are
// found so, as a user sees them.
std::optional<place> drawn_block(const place& page, QColor colour, const std::string& scratch_folder,
                                 long least = 4000, std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace two_clients
