#pragma once

// A hand-off between threads through a library not built with ThreadSanitizer (Qt's posted
// events, GStreamer's pads and queues under GLib's locks, libpulse's main loop) is invisible to
// it: what one thread wrote before and the other reads after shows as a race. The handing thread
// calls hand_over(x) once its writes are done, the taking thread take_over(x) before it reads; `x`
// names the thing handed (its address). A race in either side's own code stays reported, which a
// suppression of the library would hide (its frames are in every stack of a callback it calls).
// Both cost nothing outside ThreadSanitizer.
// Set under ThreadSanitizer by either compiler: GCC defines __SANITIZE_THREAD__, clang (which
// builds the fuzz targets) only answers __has_feature.
#if defined(__SANITIZE_THREAD__)
#define QEL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QEL_THREAD_SANITIZER 1
#endif
#endif

#if defined(QEL_THREAD_SANITIZER)
extern "C" void __tsan_release(void* address);
extern "C" void __tsan_acquire(void* address);
#endif

namespace winport {

#if defined(QEL_THREAD_SANITIZER)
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
