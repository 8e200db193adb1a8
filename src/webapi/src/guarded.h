#pragma once

#include "webapi/result_codes.h"

namespace webapi {

// No exception leaves the library: work that throws gives WEBAPI_FAILED.
template <typename Work>
int Guarded(Work work) {
    try {
        return work();
    } catch (...) {
        return WEBAPI_FAILED;
    }
}

}  // namespace webapi
