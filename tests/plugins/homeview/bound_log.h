#pragma once

#include "interface/log_interface.h"
#include "line_log.h"

// A log bound for the test's life.
struct bound_log {
    line_log* log = new line_log;
    bound_log() {
        log->add_ref();
        log_interface::instance()->attach(log);
    }
    ~bound_log() {
        log_interface::instance()->detach();
        log->release();
    }
};
