#include "discovery/discovery_impl.h"

#include "discovery/dlg_impl.h"

namespace qel::discovery {

void discovery_impl::load_workdesk(int32_t ent_id) {
    // The enterprise id travels as an unsigned number in a signed slot.
    if (panel_) panel_->load_workdesk(static_cast<uint32_t>(ent_id));
}

}  // namespace qel::discovery
