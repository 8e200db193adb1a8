// The library a test module calls into, in two builds of one name: one with the function the
// module calls, one without it (an older release of the library, say). A third build under another
// name stands for a library of the program defining one of the same names with another value.
#ifdef HELPER_HAS_VALUE
__attribute__((visibility("default"))) int host_test_helper_value() {
    return 42;
}
#endif

#ifndef HELPER_OTHER_VALUE
#define HELPER_OTHER_VALUE 7
#endif

__attribute__((visibility("default"))) int host_test_helper_other() {
    return HELPER_OTHER_VALUE;
}
