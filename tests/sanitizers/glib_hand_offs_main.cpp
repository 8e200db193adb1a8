// Runs code of ours on a GLib thread in one of three ways (the argument), for the suppressions'
// test (glib_hand_offs_test.cpp); ThreadSanitizer's verdict is the program's exit status.
// - "lost-update": the GLib thread and the main thread count into one plain counter;
// - "queue": the GLib thread fills a block and hands it to the main thread through a GAsyncQueue,
//   whose lock (GLib's own futex) ThreadSanitizer cannot see;
// - "shown": the same hand-off shown to it with winport::hand_over and take_over.
#include <glib.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "winport/hand_over.h"

namespace {

int counter = 0;
// Both sides count only once both run, so their counting overlaps however the machine schedules
// them; relaxed operations order nothing, and so hide no race from the sanitizer.
std::atomic<int> counting{0};

void count_beside_the_other() {
    counting.fetch_add(1, std::memory_order_relaxed);
    while (counting.load(std::memory_order_relaxed) < 2) {
    }
    for (int i = 0; i < 1000; ++i) ++counter;
}

gpointer count_on_glib_thread(gpointer) {
    count_beside_the_other();
    return nullptr;
}

struct block {
    int value = 0;
};

struct hand_off {
    GAsyncQueue* queue;
    bool shown;
};

gpointer fill_on_glib_thread(gpointer data) {
    auto* how = static_cast<hand_off*>(data);
    auto* filled = new block;
    filled->value = 42;
    if (how->shown) winport::hand_over(filled);
    g_async_queue_push(how->queue, filled);
    return nullptr;
}

int lost_update() {
    GThread* thread = g_thread_new("counter", count_on_glib_thread, nullptr);
    count_beside_the_other();
    g_thread_join(thread);
    std::printf("counted %d\n", counter);
    return 0;
}

int handed(bool shown) {
    hand_off how{g_async_queue_new(), shown};
    GThread* thread = g_thread_new("filler", fill_on_glib_thread, &how);
    auto* taken = static_cast<block*>(g_async_queue_pop(how.queue));
    if (shown) winport::take_over(taken);
    std::printf("took %d\n", taken->value);
    delete taken;
    g_thread_join(thread);
    g_async_queue_unref(how.queue);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "lost-update") == 0) return lost_update();
    if (std::strcmp(mode, "queue") == 0) return handed(false);
    if (std::strcmp(mode, "shown") == 0) return handed(true);
    std::fprintf(stderr, "usage: glib-hand-offs lost-update|queue|shown\n");
    return 2;
}
