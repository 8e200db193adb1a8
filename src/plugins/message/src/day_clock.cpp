/*
 * Announces a new calendar day: start() marks the present local date as seen, and each check()
 * after it reports a date not seen before.
 */
#include "message/day_clock.h"

#include <utility>

namespace qel::message {

namespace {

std::tm local_time(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    return parts;
}

local_date date_of(const std::tm& parts) {
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

}  // namespace

day_clock::day_clock(clock now, announce new_day) : now_(std::move(now)), new_day_(std::move(new_day)) {}

void day_clock::start() {
    seen_.insert(date_of(local_time(now_())));
}

void day_clock::check() {
    const std::tm parts = local_time(now_());
    // In the minute 00:00 the day is announced even if it was seen.
    const bool midnight = parts.tm_hour == 0 && parts.tm_min == 0;
    if (!seen_.insert(date_of(parts)).second && !midnight) return;
    if (new_day_) new_day_();
}

}  // namespace qel::message
