#include "enterprise_facade_support.h"

#include <exception>
#include <string>
#include <vector>

namespace clients_test {

namespace {

// Never destroyed: a pool worker may still answer while the process exits.
Deliveries& betweenTests() {
    static Deliveries& sink = *new Deliveries;
    return sink;
}

}  // namespace

std::atomic<Deliveries*>& facadeInbox() {
    static std::atomic<Deliveries*> inbox{&betweenTests()};
    return inbox;
}

void EnterpriseFacadeTest::SetUp() {
    EnterDirectoryTest::SetUp();
    facadeInbox() = &deliveries;
}

// A read of a never-downloaded enterprise starts its download in the background: it ends (stored,
// or the enterprise gone) before the fixture closes the database and the process may exit.
void EnterpriseFacadeTest::TearDown() {
    for (const auto& call : store().calls_of("downloadEnterFileSearch")) {
        const std::string enterId = call.arguments.substr(call.arguments.find('=') + 1);
        eventually([&] {
            try {
                return column("select count(*) from enter_info where enter_id = " + enterId +
                              " and ifnull(download_time, 0) = 0") == std::vector<std::string>{"0"};
            } catch (const std::exception&) {
                return true;  // a test closed the database: nothing is stored any more
            }
        });
    }
    facadeInbox() = &betweenTests();
    EnterDirectoryTest::TearDown();
}

std::size_t EnterpriseFacadeTest::mark() {
    return store().calls().size();
}

std::vector<std::string> EnterpriseFacadeTest::sentSince(std::size_t from, const std::string& method) {
    const auto calls = store().calls();
    std::vector<std::string> arguments;
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].method == method) arguments.push_back(calls[i].arguments);
    return arguments;
}

}  // namespace clients_test
