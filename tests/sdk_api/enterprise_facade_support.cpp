#include "enterprise_facade_support.h"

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

void EnterpriseFacadeTest::TearDown() {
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
