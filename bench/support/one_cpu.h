#pragma once

#include <sched.h>

namespace bench {

// Every thread of the process on the CPU it started on; threads made later inherit it. A
// round-trip benchmark run so pays the same switch for every wake-up on each of its sides: on a
// virtual machine a wake-up on another, idle CPU costs more the longer that CPU slept.
inline bool pinToOneCpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

}  // namespace bench
