#pragma once

#include <compare>
#include <ctime>
#include <functional>
#include <set>

namespace qel::message {

// A local calendar date (year, month 1-12, day 1-31).
struct local_date {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const local_date&) const = default;
};

// The message centre's clock of days: announces once when a new local day begins, judged on each
// check (the container's minute timer and the system's resume). Dates already announced are
// remembered whole, so the same day of a later year is a new day. A check in the minute 00:00
// always announces, so clients that see a day change only at midnight redraw their labels then.
class day_clock {
public:
    using clock = std::function<std::time_t()>;
    using announce = std::function<void()>;

    day_clock(clock now, announce new_day);

    // Remembers today without announcing it (the container's initialisation).
    void start();
    // Announces when today was not seen yet or the local time is 00:00.
    void check();

private:
    clock now_;
    announce new_day_;
    std::set<local_date> seen_;
};

}  // namespace qel::message
