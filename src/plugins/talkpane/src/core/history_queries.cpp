/*
 * Holds the `IImIm` interface for the life of a `facade`: the constructor queries the host for it
 * and the destructor releases it if it was found.
 */
#include "talkpane/history_queries.h"

#include "interface/module_ids.h"
#include "talkpane/plugin_services.h"

namespace qel::talkpane::history {

facade::facade() {
    void* found = nullptr;
    auto* host = services().host;
    if (host && host->query_interface_ex(&found, kx::module_ids::svcbridge, kx::interface_names::IImIm) &&
        found)
        im_ = static_cast<pub::IImIm*>(found);
}

facade::~facade() {
    if (im_) im_->release();
}

}  // namespace qel::talkpane::history
