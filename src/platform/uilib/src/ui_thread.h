#pragma once

#include <functional>
#include <thread>

// The one UI thread of the process and the hand-off of work to it.
namespace UiLib::detail {

// Makes the application object when none exists and the caller is the process's main thread.
// False when there is no UI thread and this caller may not make one.
bool ensure_ui_thread();
bool on_ui_thread();
std::thread::id ui_thread_id();

// Qt's timers count milliseconds in an int: a longer wait would never end.
inline constexpr unsigned kLongestWaitMs = 0x7FFFFFFF;

// Queues `work` for the UI thread (after `delay_ms` when given; false beyond kLongestWaitMs).
// Work still queued when the UI thread's application is released is dropped.
bool post_to_ui(std::function<void()> work, unsigned delay_ms = 0);

// Runs `work` on the UI thread and waits; runs it at once when already there. Returns whether
// it ran.
bool run_on_ui(std::function<void()> work);

// Drops queued work and deletes the application object if the toolkit made it.
void release_ui_thread();

// Under ThreadSanitizer: the UI thread's memory accesses between these two are left out of its
// view, except inside work handed to the UI thread (which runs watched). Calls nest; UI thread
// only. Nothing otherwise.
void begin_unwatched();
void end_unwatched();

}  // namespace UiLib::detail
