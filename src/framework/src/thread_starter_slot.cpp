#include "framework/thread_starter_slot.h"

namespace {
thread_local const void* starter = nullptr;
}

extern "C" {

__attribute__((visibility("default"))) const void* qel_thread_starter() {
    return starter;
}

__attribute__((visibility("default"))) void qel_set_thread_starter(const void* given) {
    starter = given;
}
}
