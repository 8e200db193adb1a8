#pragma once

// What the store benchmarks share: an SDK signed in as user 42 against the loopback service, on
// its encrypted message database in a folder of its own; and the baseline, a plain SQLite file
// with the same schema written in one transaction.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <peers/loopback/lc_service.h>
#include <string>
#include <vector>

#include "parlo_tables/t_message.h"

namespace bench {

class SignedInSession {
public:
    // Starts the service with `configure` applied before the login, signs in and waits for the
    // session list; exits the program when that fails.
    explicit SignedInSession(const std::function<void(loopback::LongConnectionService&)>& configure = {});
    ~SignedInSession();
    SignedInSession(const SignedInSession&) = delete;
    SignedInSession& operator=(const SignedInSession&) = delete;

    loopback::LongConnectionService& service() { return *service_; }
    const std::string& folder() const { return folder_; }
    // When the login was asked for.
    std::chrono::steady_clock::time_point signInBegun() const { return signInBegun_; }
    // The number of rows `sql` counts in the message database.
    static std::int64_t count(const std::string& sql);
    // As count, but no more than the full-text entries: a row counts with its entry.
    static std::int64_t countWithFullText(const std::string& sql);

private:
    std::string folder_;
    std::chrono::steady_clock::time_point signInBegun_;
    std::unique_ptr<loopback::LongConnectionService> service_;
};

// Seconds one transaction takes to write `rows` (with their full-text rows) to a fresh plain
// SQLite file with the message database's schema and the connection's settings; `stored` is the
// number of message rows with their full-text entries after it.
double plainStoreSeconds(const std::vector<parlo::database::message::DBMessageItem>& rows,
                         const std::string& folder, std::int64_t& stored);

// Prints both sides and, last, "ratio <name>: <x>"; exits with 1 when the sides did not do the
// same work.
int report(const char* name, double sdkSeconds, std::int64_t sdkRows, double plainSeconds,
           std::int64_t plainRows, std::int64_t expectedRows);

}  // namespace bench
