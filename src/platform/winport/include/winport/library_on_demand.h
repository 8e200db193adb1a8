#pragma once

#include <mutex>

namespace winport {

// A system library mapped at the first call that needs it rather than with the library that calls
// it: a coder whose tree of libraries (FFmpeg's brings librsvg, x265, rav1e, dav1d...) would
// otherwise be mapped by every start of the program, used or not. Once mapped it stays for the
// rest of the process (the functions handed out stay callable). Any thread may ask.
class library_on_demand {
public:
    // `soname`: the name the loader finds it by ("libavcodec.so.59").
    explicit constexpr library_on_demand(const char* soname) : soname_(soname) {}
    library_on_demand(const library_on_demand&) = delete;
    library_on_demand& operator=(const library_on_demand&) = delete;

    // The library's function `name`, mapping the library first if it is not yet; null when the
    // library cannot be mapped or lacks the name (said once on standard error).
    void* symbol(const char* name);

private:
    const char* soname_;
    std::once_flag mapped_;
    void* handle_ = nullptr;
};

}  // namespace winport
