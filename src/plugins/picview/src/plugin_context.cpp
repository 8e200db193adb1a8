/*
 * Holds the one pool the callers share, made at the first call.
 */
#include "picview/plugin_context.h"

namespace qel::picview {

worker_pool& download_workers() {
    static worker_pool workers;
    return workers;
}

}  // namespace qel::picview
