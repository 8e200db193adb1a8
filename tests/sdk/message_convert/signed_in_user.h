#pragma once

#include <cstdint>

#include "parlo_base/account_mgr.h"

namespace message_convert_test {

// The process's signed-in user for one test; 0 (nobody) again afterwards.
class SignedInUser {
public:
    explicit SignedInUser(uint32_t userId) {
        parlo::manager::accountMgr.setUserId(static_cast<int32_t>(userId));
    }
    ~SignedInUser() { parlo::manager::accountMgr.setUserId(0); }
    SignedInUser(const SignedInUser&) = delete;
    SignedInUser& operator=(const SignedInUser&) = delete;
};

}  // namespace message_convert_test
