/*
 * Remembers in an atomic flag that the media factory was taken, so that closing does not make a
 * factory just to close it.
 */
#include "media_use.h"

#include <atomic>

namespace qel::meetroom {

namespace {

std::atomic<bool> made{false};

}  // namespace

qelconf::if_media_factory* media_factory() {
    made = true;
    return get_media_factory();
}

void close_media_factory() {
    if (!made) return;
    if (qelconf::if_media_factory* factory = get_media_factory()) factory->close();
}

}  // namespace qel::meetroom
