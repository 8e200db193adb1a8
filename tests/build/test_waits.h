#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A scan of the tests' own sources (tests/) for waits that give up on a time of their own instead
// of the hang guard's floor (tests/support/fixtures/hang_guard), and for sleeps that stand in for
// a wait:
// - a deadline made from a clock's `now() +` whose line does not take it through `hang_guard::`;
// - a wait of the standard library's shape (a future's or an event's `wait_for(limit)`, a
//   condition variable's `wait_for(lock, limit, ...)`, `wait_until`, `try_lock_for`) given a
//   limit that is neither zero (a look) nor taken through `hang_guard::`;
// - a sleep or a yield (`sleep_for`, `usleep`, `this_thread::yield`, ...) that is not the step of
//   a poll against the clock: its innermost loop or lambda never reads a clock, so the loop
//   gives up after a count of steps, or never, or the sleep is a fixed one.
// The guard itself and the sleeps whose time is the input (listed with their reasons in the
// scanner) do not count; nor do comments and string literals.
namespace test_waits {

// "file:line: what" for each wait found.
std::vector<std::string> waits_off_the_guard(const std::filesystem::path& root);

}  // namespace test_waits
