#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "group_test_support.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {

// The group commands against the loopback's group service: group `local` (owned by ownUser, with
// members `member` and `manager`) stored both locally and on the service; group `remoteOnly` only
// on the service, with the same members.
class GroupCommandsTest : public GroupClientsTest {
public:
    static constexpr std::int32_t local = 300;
    static constexpr std::int32_t remoteOnly = 301;
    static constexpr std::int32_t member = 6001;
    static constexpr std::int32_t manager = 6002;

protected:
    void SetUp() override;

    // Both groups again, nothing recorded or delivered.
    void fresh();

    // The local rows as "column=value" (the card of `local`) and "member <user>=<role>:<forbid_talk>",
    // followed by the number of rows of `remoteOnly` ("remote rows=<n>").
    static std::vector<std::string> localState();
    static const std::vector<std::string>& initialState();

    // A callback noting the local state as the caller sees it, then recording the delivery.
    parlo::service::ResultCallback observing();

    std::vector<std::string> seenInCallback;
};

// `state` with the entries named by key ("column" or "member <user>") set to the given
// "key=value" entries; an entry of a key alone removes it.
std::vector<std::string> with(std::vector<std::string> state, const std::vector<std::string>& changes);

}  // namespace clients_test
