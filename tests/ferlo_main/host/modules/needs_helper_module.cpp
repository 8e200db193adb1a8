// A module calling functions of a library of its own (libhost_test_helper.so beside it).
int host_test_helper_value();
int host_test_helper_other();

extern "C" __attribute__((visibility("default"))) int host_test_needs_helper_value() {
    return host_test_helper_value();
}

extern "C" __attribute__((visibility("default"))) int host_test_needs_helper_other() {
    return host_test_helper_other();
}
