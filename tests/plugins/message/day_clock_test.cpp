// The message centre's clock of days: which checks announce a new day, in a set time zone.
#include "message/day_clock.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "test_helpers.h"

namespace {

using qel::message::day_clock;

// Sets TZ for one test and puts the old value back.
class zone {
public:
    explicit zone(const char* name) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", name, 1);
        tzset();
    }
    ~zone() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

struct ClockRun {
    std::time_t now = 0;
    int announced = 0;
    day_clock clock{[this] { return now; }, [this] { ++announced; }};
};

TEST(DayClock, AnnouncesEachNewDateOnceAndEveryCheckAtMidnight) {
    zone shanghai("CST-8");
    ClockRun run;
    run.now = local_epoch(2026, 3, 1, 10, 0);
    run.clock.start();
    struct step {
        const char* name;
        std::time_t at;
        int announced_after;
    };
    const step steps[] = {
        {"the start day again", local_epoch(2026, 3, 1, 23, 59), 0},
        {"the first tick at 00:00", local_epoch(2026, 3, 2, 0, 0), 1},
        {"a second tick in the minute 00:00", local_epoch(2026, 3, 2, 0, 0) + 30, 2},
        {"later that day", local_epoch(2026, 3, 2, 0, 1), 2},
        {"a resume days later", local_epoch(2026, 3, 5, 15, 20), 3},
        {"the same resume day again", local_epoch(2026, 3, 5, 15, 21), 3},
        {"the start's date a year on", local_epoch(2027, 3, 1, 12, 0), 4},
        {"that date again", local_epoch(2027, 3, 1, 12, 1), 4},
        // 2027 is no leap year: the same day of year as 2026-03-02, a new date.
        {"a seen day of year in a later year", local_epoch(2027, 3, 2, 9, 0), 5},
    };
    for (const step& each : steps) {
        SCOPED_TRACE(each.name);
        run.now = each.at;
        run.clock.check();
        EXPECT_EQ(run.announced, each.announced_after);
    }
}

TEST(DayClock, TheDayIsTheLocalOne) {
    // 16:30 UTC on 1 March is already 2 March at UTC+8.
    const std::time_t instant = 1772323200 + 16 * 3600 + 30 * 60;  // 2026-03-01 16:30 UTC
    for (const auto& [name, announced] : {std::pair{"UTC0", 0}, std::pair{"CST-8", 1}}) {
        SCOPED_TRACE(name);
        zone here(name);
        ClockRun run;
        run.now = instant - 3600;
        run.clock.start();
        run.now = instant;
        run.clock.check();
        EXPECT_EQ(run.announced, announced);
    }
}

}  // namespace
