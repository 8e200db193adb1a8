#pragma once

// The library beside the crashsend program that holds its work (packing, the toolkit's message
// box, the upload with libcurl). The program loads it only when there is something to do.
namespace crashsend {

inline constexpr const char* work_library = "libcrashsend_work.so";
inline constexpr const char* work_entry = "crashsend_work_run";

// The entry's type: the arguments after the program name; returns the exit code.
using work_entry_fn = int (*)(int count, const char* const* arguments);

}  // namespace crashsend
