#pragma once

#include <cstdint>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "change_event_fixture.h"
#include "recording_requests.h"

namespace contact_managers_test {

// The change-event harness with the managers' background requests recorded (none run).
class ContactManagersTest : public change_event_test::ChangeEventTest {
protected:
    void TearDown() override;

    // Writes of `event` ("INSERT", "UPDATE", "DELETE" or "UPDATE OF column") on `table` fail with
    // an SQL error where `when` holds (NEW./OLD. row).
    static void refuse(const std::string& event, const std::string& table, const std::string& when);
    // Pending records of `module`, as the version query stores them.
    static void pending(unsigned module, const std::set<std::uint32_t>& fulls,
                        const std::set<std::uint32_t>& deletes, const std::set<std::uint32_t>& updates);
    // The ids of the module's pending records, ascending.
    static std::vector<std::string> pendingIds(unsigned module);
    // Whether another thread can open a contacts transaction within a short while. The attempt
    // goes on in the background until the connection is free; it is awaited at tear-down.
    bool connectionFreeForOthers();
    // A change notice of `module` ("group", "friend", "user") for the probe event, held while the
    // module is not synchronised.
    static void receiveProbeNotice(const std::string& module, std::uint32_t id);

    sdk_fakes::RecordingRequests requests_;

private:
    std::vector<std::future<void>> attempts_;
};

}  // namespace contact_managers_test
