#pragma once

// What the store benchmarks share: an SDK signed in as user 42 against the loopback service, on
// its encrypted message database in a folder of its own; the floor's raw client of the same
// service (the same packets, no SDK); and a plain SQLite file with the same schema written in one
// transaction.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <peers/loopback/lc_service.h>
#include <string>
#include <vector>

#include "lc_test_client.h"
#include "parlo_tables/t_message.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// A long-connection client of the service logged in as the benchmark's user, written from the
// wire format (tests/devservice's client): what the floor's side sends and reads.
class RawClient {
public:
    explicit RawClient(std::uint16_t port);
    bool loggedIn() const { return !key_.empty(); }
    bool send(std::uint16_t command, std::uint32_t seqNo, const std::string& message);
    std::optional<loopback_test::ClientPacket> read();

private:
    loopback_test::LcTestClient client_;
    std::string key_;
};

class SignedInSession {
public:
    // Starts the service with `configure` applied before the login, signs in and waits for the
    // session list shown; exits the program when that fails. The user's files are kept in
    // `folder` (kept at the end) or, without one, in a temporary folder removed at the end.
    explicit SignedInSession(const std::function<void(loopback::LongConnectionService&)>& configure = {},
                             const std::string& folder = {});
    ~SignedInSession();
    SignedInSession(const SignedInSession&) = delete;
    SignedInSession& operator=(const SignedInSession&) = delete;

    loopback::LongConnectionService& service() { return *service_; }
    const std::string& folder() const { return folder_; }
    // When the login was asked for, and when the application was shown the session list.
    Clock::time_point signInBegun() const { return signInBegun_; }
    Clock::time_point sessionListShown() const { return sessionListShown_; }
    // The number of sessions in the list shown.
    std::size_t sessionsShown() const { return sessionsShown_; }
    // Until no request of the SDK is on its way; false after 30 s.
    static bool waitQuiet();
    // The number of rows `sql` counts in the message database.
    static std::int64_t count(const std::string& sql);
    // As count, but no more than the full-text entries: a row counts with its entry.
    static std::int64_t countWithFullText(const std::string& sql);

private:
    std::string folder_;
    bool ownFolder_ = false;
    Clock::time_point signInBegun_;
    Clock::time_point sessionListShown_;
    std::size_t sessionsShown_ = 0;
    std::unique_ptr<loopback::LongConnectionService> service_;
};

// Seconds one transaction takes to write `rows` (with their full-text rows) to a fresh plain
// SQLite file with the message database's schema and the connection's settings; `stored` is the
// number of message rows with their full-text entries after it.
double plainStoreSeconds(const std::vector<parlo::database::message::DBMessageItem>& rows,
                         const std::string& folder, std::int64_t& stored);

// Exits with 1 and `what` when the two sides of a round did not do the same work.
void expectSameWork(bool same, const char* what);

}  // namespace bench
