// Linked into a test program (library qel_bridge_fixture_real), this makes the process's bridge
// fixture load the real global data: its initialiser runs before main, so before any test makes
// the fixture.
#include "bridge_fixture.h"

namespace {

[[maybe_unused]] const bool opted_in = (bridge_test::BridgeFixture::use_real_global_data(), true);

}  // namespace
