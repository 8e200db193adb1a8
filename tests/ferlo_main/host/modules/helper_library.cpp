// The library a test module calls into, in two builds of one name: one with the function the
// module calls, one without it (an older release of the library, say).
#ifdef HELPER_HAS_VALUE
__attribute__((visibility("default"))) int host_test_helper_value() {
    return 42;
}
#endif

__attribute__((visibility("default"))) int host_test_helper_other() {
    return 7;
}
