#pragma once

// For tests only: the program started after a crash in place of bin/crashsend (a recording
// stand-in). Called after loading the library, before the crash. Never taken from the environment.
extern "C" __attribute__((visibility("default"))) void faultcatch_use_uploader_for_test(const char* path);
