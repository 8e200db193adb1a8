#pragma once

// The enterprise facade on the enterprise directory's fixture of the service clients' tests
// (enterprises 61, 62 and 63 in the loopback's store, their rows not downloaded yet).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "enter_directory_fixture.h"

namespace clients_test {

// A facade callback is a plain function: it files into the running test's deliveries, and into
// a sink of the process between tests (a late answer must find something alive).
std::atomic<Deliveries*>& facadeInbox();

template <class R>
void toInbox(std::uint32_t reqid, std::shared_ptr<R> record) {
    facadeInbox().load()->callback()(reqid, std::move(record));
}

class EnterpriseFacadeTest : public EnterDirectoryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Where the service's record of calls stands now.
    static std::size_t mark();
    // The arguments of each call of `method` the service received since `from`, in order.
    static std::vector<std::string> sentSince(std::size_t from, const std::string& method);
};

}  // namespace clients_test
