// The phone-number helpers by tables; call times on a fixed clock in a fixed time zone.

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "number_helpers.h"
#include "test_helpers.h"
#include "winport/clock.h"

namespace qel::callpad {
namespace {

TEST(CallpadNumbers, NormaliseAndDigitsOnly) {
    struct normalise_case {
        const wchar_t* text;
        const wchar_t* normalised;
    };
    for (const normalise_case c : {normalise_case{L"+86 138-0013.8000", L"008613800138000"},
                                   {L"010-6552 1234", L"01065521234"},
                                   {L"1+2", L"1+2"},
                                   {L"++1", L"00001"},
                                   {L"", L""}}) {
        std::wstring text = c.text;
        normalise_number(text);
        EXPECT_EQ(text, c.normalised) << c.text;
    }
    EXPECT_TRUE(is_digits_only(L"0123456789"));
    EXPECT_TRUE(is_digits_only(L""));
    EXPECT_FALSE(is_digits_only(L"12*3"));
    EXPECT_FALSE(is_digits_only(L"#1"));
}

TEST(CallpadNumbers, EachClassByItsPattern) {
    struct class_case {
        const wchar_t* text;
        int number_class;
    };
    const class_case cases[] = {
        {L"13800138000", 1},    {L"10800138000", 9},   {L"013800138000", 2}, {L"0213456", 3},
        {L"00812345", 3},       {L"0012345", 9},       {L"200", 4},          {L"1234", 4},
        {L"20000", 4},          {L"110", 6},           {L"11234", 6},        {L"0201100", 3},
        {L"0333100", 3},        {L"912345", 8},        {L"9123456", 8},      {L"4001234567", 8},
        {L"8001234567", 8},     {L"10001001", 0},      {L"01000100", 3},     {L"", 9},
        {L"abc", 9},            {L"1000", 4},
    };
    for (const class_case& c : cases) EXPECT_EQ(classify_number(c.text), c.number_class) << c.text;
}

TEST(CallpadNumbers, AConferenceNumberIsAWholeCallerIdNeverAPartOfOne) {
    struct conference_case {
        const wchar_t* text;
        const wchar_t* caller_ids;
        bool conference;
    };
    for (const conference_case c : {conference_case{L"95013", L"95013", true},
                                    {L"95013", L"88001,95013", true},
                                    {L"88001", L"88001,95013", true},
                                    {L"1", L"88001,95013", false},
                                    {L"9501", L"95013", false},
                                    {L"88001,95013", L"88001,95013", true},
                                    {L"", L"", false},
                                    {L"5", L"", false}})
        EXPECT_EQ(matches_caller_id(c.text, c.caller_ids), c.conference) << c.text << " in " << c.caller_ids;
    EXPECT_FALSE(matches_caller_id(nullptr, L"1"));
}

TEST(CallpadNumbers, DurationsInTwoOrThreeFields) {
    struct duration_case {
        int64_t seconds;
        bool force_hours;
        const wchar_t* text;
    };
    for (const duration_case c : {duration_case{75, false, L"01:15"},
                                  {75, true, L"00:01:15"},
                                  {3599, false, L"59:59"},
                                  {3600, false, L"01:00:00"},
                                  {10800, false, L"03:00:00"},
                                  {0, false, L"00:00"},
                                  {360000, false, L"100:00:00"}})
        EXPECT_EQ(format_duration(c.seconds, c.force_hours), c.text) << c.seconds;
}

// Local times in a fixed zone, now set on the process clock.
class CallpadTimes : public ::testing::Test {
protected:
    CallpadTimes() {
        if (const char* zone = std::getenv("TZ")) saved_zone_ = zone, had_zone_ = true;
        setenv("TZ", "UTC-8", 1);
        tzset();
    }
    ~CallpadTimes() override {
        if (had_zone_)
            setenv("TZ", saved_zone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Seconds of a local date and time.
    static int64_t local(int year, int month, int day, int hour, int minute) {
        return int64_t(local_epoch(year, month, day, hour, minute));
    }
    void now_is(int64_t seconds) { clock.set_wall(winport::Clock::wall_time{std::chrono::seconds{seconds}}); }

    winport::ManualClock clock;
    winport::ScopedClock scope{clock};
    const language_lookup language = [](const wchar_t* group, const wchar_t* key) {
        return std::wstring(group) + L"." + key;
    };

private:
    std::string saved_zone_;
    bool had_zone_ = false;
};

TEST_F(CallpadTimes, CallTimesByModeAgainstNow) {
    now_is(local(2026, 3, 10, 9, 30));
    struct time_case {
        int64_t time;
        int mode;
        const wchar_t* text;
    };
    const time_case cases[] = {
        {local(2026, 3, 10, 8, 5), 0, L"08:05"},
        {local(2026, 3, 10, 8, 5), 1, L"callpad.today"},
        {local(2026, 3, 10, 8, 5), 2, L"08:05"},
        {local(2026, 3, 9, 23, 59), 0, L"callpad.yesterday"},
        {local(2026, 3, 8, 0, 0), 1, L"callpad.before_yesterday"},
        {local(2026, 3, 7, 12, 0), 0, L"03-07"},
        {local(2025, 12, 31, 12, 0), 0, L"2025-12-31"},
        {local(999, 1, 2, 3, 4), 0, L"0999-01-02"},
        {local(2026, 3, 11, 7, 0), 0, L"07:00"},
        {local(2026, 3, 10, 8, 5), 3, L""},
    };
    for (const time_case& c : cases) EXPECT_EQ(format_call_time(c.time, c.mode, language), c.text) << c.mode;

    // Last year's last day seen on new year's day is a date, not "yesterday".
    now_is(local(2027, 1, 1, 10, 0));
    EXPECT_EQ(format_call_time(local(2026, 12, 31, 22, 0), 0, language), L"2026-12-31");
    EXPECT_TRUE(is_same_day(local(2026, 5, 1, 0, 0), local(2026, 5, 1, 23, 59)));
    EXPECT_FALSE(is_same_day(local(2026, 5, 1, 12, 0), local(2025, 5, 1, 12, 0)));
}

TEST_F(CallpadTimes, ADaySpanHoldsOnlyTimesOfItsLocalDayAlsoWhereTheClockChanges) {
    const struct {
        const char* zone;
        int year, month, day;
        bool whole_day;  // a day without a change of the clock spans all of it
    } days[] = {
        {"UTC-8", 2026, 3, 10, true},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 7, 1, true},
        // Summer time from 02:00 to 03:00, and back.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 3, 29, false},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 10, 25, false},
        // Summer time from midnight; and back from 00:30 to 23:30, the date going back.
        {"<-03>3<-02>,M3.2.0/0,M11.1.0/0:30", 2026, 3, 8, false},
        {"<-03>3<-02>,M3.2.0/0,M11.1.0/0:30", 2026, 10, 31, false},
        {"<-03>3<-02>,M3.2.0/0,M11.1.0/0:30", 2026, 11, 1, false},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(std::string(d.zone) + " " + std::to_string(d.month) + "-" + std::to_string(d.day));
        setenv("TZ", d.zone, 1);
        tzset();
        const int64_t noon = local(d.year, d.month, d.day, 12, 0);
        const local_day_span span = local_day_around(noon);
        EXPECT_EQ(span.day, local_day(noon));
        EXPECT_TRUE(span.holds(noon));
        EXPECT_FALSE(span.holds(span.end));
        for (int64_t at = span.start; at < span.end; at += 60) ASSERT_EQ(local_day(at), span.day) << at;
        ASSERT_EQ(local_day(span.end - 1), span.day);
        if (d.whole_day) {
            EXPECT_EQ(span.end - span.start, 24 * 3600);
            EXPECT_NE(local_day(span.start - 1), span.day);
            EXPECT_NE(local_day(span.end), span.day);
        }
    }
}

}  // namespace
}  // namespace qel::callpad
