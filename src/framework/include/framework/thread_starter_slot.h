#pragma once

// One word per thread that every module of the process reads alike (each module carries its own
// copy of the framework, and with it its own thread-locals): the keeper whose thread this is, so
// work one module runs on another module's thread answers to the keeper that started it. In
// libqel_thread_starter.so, which every user of the framework maps.
extern "C" {
const void* qel_thread_starter();
void qel_set_thread_starter(const void* starter);
}
