#pragma once

// The outcome every asynchronous SDK call hands to its result callback, once, by shared pointer.
// Each call's own record derives from BaseResult and appends its data fields; on a failure those
// fields are not to be relied on.

#include <cstdint>
#include <string>

namespace parlo::service::result {

struct BaseResult {
    int32_t resultcode = 0;  // 200 on success; else the service's code or an SDK code (60000 up)
    std::wstring resultmsg;
};

}  // namespace parlo::service::result
