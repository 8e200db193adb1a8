#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clients_test_support.h"
#include "peers/loopback/group_store.h"
#include "recording_sync_handlers.h"

namespace clients_test {

// The group requests against the loopback's group service: signed in as `ownUser` with a
// recording group sync handler, the contacts database open and empty of groups, the service's
// group store empty.
class GroupClientsTest : public ClientsTest {
public:
    static constexpr std::uint32_t ownUser = 5151;

protected:
    static void SetUpTestSuite();
    static loopback::GroupStore& groups();

    void SetUp() override;
    void TearDown() override;

    static void exec(const std::string& sql);
    // One text per row of the query's single column.
    static std::vector<std::string> column(const std::string& sql);
    // A stored card; `updated` false leaves it stale.
    static void storeLocal(std::uint32_t number, const std::string& name, bool updated);
    // The stored cards as "group:name:updated" (updated: whether update_time is set).
    static std::vector<std::string> localCards();
    // The group service's calls of `method` so far.
    static std::size_t sent(const std::string& method);
    static loopback::group_rpc::GroupInfo serverCard(std::int32_t number, const std::string& name);
    static loopback::group_rpc::GroupMember serverMember(std::int32_t user);

    std::shared_ptr<change_event_test::HandlerCalls> handlerCalls =
        std::make_shared<change_event_test::HandlerCalls>();
};

}  // namespace clients_test
