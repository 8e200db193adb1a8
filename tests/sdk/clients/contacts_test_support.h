#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clients_test_support.h"
#include "recording_sync_handlers.h"

namespace clients_test {

// The user the contacts tests sign in as.
constexpr std::uint32_t ownUser = 5151;

// The contacts database of the tests is opened under an id of this process's own: ctest runs
// the tests in parallel processes over one data folder.
std::uint32_t contactsDatabaseUser();

// The first column of every row `sql` selects, as text.
std::vector<std::string> column(const std::string& sql);
void exec(const std::string& sql);

// Signed in as `ownUser` with notify, user, enterprise, group and friend handlers (the friend
// service needs one; the sync handlers' calls go to `handlerCalls`),
// the friend service installed over the test store and the contacts database open without
// friends, friend groups, users, module versions or sync records.
class ContactsTest : public ClientsTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The handlers again; without a friend handler when `withFriendHandler` is false.
    void setHandlers(bool withFriendHandler);

    std::shared_ptr<change_event_test::HandlerCalls> handlerCalls =
        std::make_shared<change_event_test::HandlerCalls>();
};

}  // namespace clients_test
