#pragma once

namespace qel::kx::utility {

// The check at the top of every entry point of a view that only the UI thread may call: true on
// the UI thread. A call from another thread is the caller's fault, mended where the caller hands
// its work to the UI thread, never by the view queuing itself: it is logged with `where` ("<where>
// called off the UI thread") and the entry point does nothing.
bool on_ui_thread_only(const wchar_t* where);

}  // namespace qel::kx::utility
