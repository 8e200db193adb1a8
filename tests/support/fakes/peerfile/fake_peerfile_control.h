#pragma once

#include <cstdint>

// What tests set on the fake peer-to-peer module (looked up by name in the loaded library).
extern "C" {
// A reception stops after this many bytes (-1: none) as if the connection broke: the partial
// file gets its trailer and both sides end with result -1.
using fake_peerfile_fail_after_t = void (*)(int64_t bytes);
// The number of sessions the module made so far.
using fake_peerfile_sessions_t = int32_t (*)();
}
