#pragma once

#include <cstdint>

namespace parlo::service::im {

// The session list's resume point while its pull is out (asked, not yet applied). The sign-in
// stores nothing for it: while the newest times of the message database that the point was
// read from stand, the next sign-in reads the same point again. A write that moves them stores
// the point inside itself first (the database's hook), so a sign-in after a kill that followed
// the write still resumes where the list was asked, and a write taken back takes it along.

// Held from `time` (0: nothing to keep) until the list asked from it is applied.
void holdResumePoint(std::uint64_t time);
// The list asked from `time` is applied and has cleared the stored point with its commit: later
// writes store none. A point held since (a later sign-in's) stays held.
void releaseResumePoint(std::uint64_t time);

}  // namespace parlo::service::im
