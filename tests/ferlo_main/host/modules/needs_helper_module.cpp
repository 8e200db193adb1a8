// A module calling one function of a library of its own (libhost_test_helper.so beside it).
int host_test_helper_value();

extern "C" __attribute__((visibility("default"))) int host_test_needs_helper_value() {
    return host_test_helper_value();
}
