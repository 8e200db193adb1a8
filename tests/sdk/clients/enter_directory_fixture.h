#pragma once

// The enterprise directory against the loopback's enterprise service: the contacts database open
// under an id of this process's own, an enterprise sync handler recording its calls, and two
// enterprises in the service's store.
//
// Enterprise 61: departments A (sort 2) and B (sort 1) at the top, A1 and A2 under A, A1x under
// A1; user 5 in the root "0", 1 in A, 2 in A1, 3 in A1 and A2, 4 in B; cards and profiles for 1..5.
// Enterprise 62: department D with users 101..131 (31 members).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clients_test_support.h"
#include "peers/loopback/enter_service.h"
#include "recording_sync_handlers.h"

namespace clients_test {

constexpr std::int32_t smallEnter = 61;
constexpr std::int32_t largeEnter = 62;
constexpr std::int32_t otherEnter = 63;
constexpr std::int32_t smallEnterVersion = 7;

class EnterDirectoryTest : public ClientsTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static loopback::EnterServiceSwitches& switches();

    // The enterprise's enter_info row, never downloaded (download_time 0).
    static void addEnterRow(std::int32_t enterId);
    static void exec(const std::string& sql);
    // Ends the sign-in and starts the next one on the same contacts database, closed and opened
    // again as a logout and a login do.
    static void signInAgain();
    // The same, the next sign-in on the contacts database of `databaseUser`.
    static void signInAgain(std::uint32_t databaseUser);
    // A second user of this process's own, whose database a test may sign in on.
    static std::uint32_t nextDatabaseUser();
    static std::vector<std::string> column(const std::string& sql);
    // Every directory row of the contacts database, as text.
    static std::vector<std::string> directoryRows();
    // Downloads the enterprise's tree of "0" and waits for the answer.
    void download(std::int32_t enterId);
    std::size_t callsOf(const std::string& method) const;
    // Waits until every download the test started has ended its work; fails the test if one
    // has not.
    void waitForDownloads() const;

    std::shared_ptr<change_event_test::HandlerCalls> handlerCalls =
        std::make_shared<change_event_test::HandlerCalls>();
};

}  // namespace clients_test
