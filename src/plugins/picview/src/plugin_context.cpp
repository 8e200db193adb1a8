#include "picview/plugin_context.h"

namespace qel::picview {

plugin_context& context() {
    static plugin_context shared;
    return shared;
}

UiLib::EventCenter& module_event_center() {
    static UiLib::EventCenter center;
    return center;
}

worker_pool& download_workers() {
    static worker_pool workers;
    return workers;
}

}  // namespace qel::picview
