/*
 * Signs in the second account, opens the orgpane tab and prints the output that followed, with the
 * service's log, asserting nothing itself.
 */
#include "two_clients.h"
#include "screen_grab.h"
namespace {
using namespace two_clients;
using namespace std::chrono_literals;
class Explore : public TwoClients {};
TEST_F(Explore, Dump) {
    std::unique_ptr<client> b = sign_in(accounts[1]);
    // The condition never holds, so this only lets time pass before the mark.
    b->copy().wait_until([] { return false; }, 3s);
    const size_t before = b->copy().output().size();
    b->click("ferlo_main", "orgpane");
    b->copy().wait_until([] { return false; }, 6s);
    grab_screen({0, 0, 1600, 1000}, "/tmp/xvfb-grabs");
    std::printf("=====DUMP\n%s\n=====SERVICE\n%s\n", b->copy().output().substr(before).c_str(), service_->log().c_str());
}
}  // namespace
