#pragma once

// A hand-off between threads through a library not built with ThreadSanitizer (Qt's posted
// events, GStreamer's pads and queues under GLib's locks, libpulse's main loop) is invisible to
// it: what one thread wrote before and the other reads after shows as a race. The handing thread
// calls hand_over(x) once its writes are done, the taking thread take_over(x) before it reads; `x`
// names the thing handed (its address). A race in either side's own code stays reported, which a
// suppression of the library would hide (its frames are in every stack of a callback it calls).
// Both cost nothing outside ThreadSanitizer.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_release(void* address);
extern "C" void __tsan_acquire(void* address);
#endif

namespace winport {

#if defined(__SANITIZE_THREAD__)
inline void hand_over(const void* what) {
    __tsan_release(const_cast<void*>(what));
}
inline void take_over(const void* what) {
    __tsan_acquire(const_cast<void*>(what));
}
#else
inline void hand_over(const void*) {}
inline void take_over(const void*) {}
#endif

}  // namespace winport
