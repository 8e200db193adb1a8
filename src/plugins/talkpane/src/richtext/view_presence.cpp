/*
 * Counts the live view_presence objects and, once the last is gone, posts a task that drops the
 * kept images and shaped lines and returns free heap memory to the system.
 */
#include "talkpane/richtext/view_presence.h"

#include <malloc.h>
#include <uilib/dispatcher.h>

#include "talkpane/richtext/kept_images.h"
#include "talkpane/richtext/shaped_text.h"

namespace UiLib::RichUI {

namespace {

int& live_views() {
    static int count = 0;
    return count;
}

void release_when_none_shows() {
    // A view may have been created between the post and this run.
    if (live_views() != 0) return;
    drop_kept_images();
    drop_shaped_lines();
    malloc_trim(0);
}

}  // namespace

view_presence::view_presence() {
    ++live_views();
}

view_presence::~view_presence() {
    if (--live_views() == 0) Dispatcher::Post(release_when_none_shows);
}

}  // namespace UiLib::RichUI
