#pragma once

// A store benchmark's rounds, each a fresh process of the program itself (the SDK is one per
// process, and a sign-in is paid once per process): the parent starts the program again with
// "--round <n>" for every round and reads the "<side> <seconds>" lines each round prints. A
// round that fails, or whose two sides did not do the same work, fails the whole run.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The round's number when the program was started as one round.
std::optional<int> roundArgument(int argc, char** argv);

// One round's result, on standard output for the parent.
void printSide(const char* side, double seconds);

// Runs `rounds` rounds of the program at `self` (with `arguments` after "--round <n>"); the
// seconds of each side over the rounds, or nothing when a round failed.
std::optional<std::map<std::string, std::vector<double>>> runRounds(const char* self, int rounds,
                                                                     const std::vector<std::string>& arguments = {});

// Prints each side's median over the rounds.
void printMedians(const std::map<std::string, std::vector<double>>& sides);
// Prints "ratio <name>: <x>": the median of `ours` over the median of `floor`. Returns the
// program's exit status.
int printRatio(const char* name, const std::map<std::string, std::vector<double>>& sides, const char* ours,
               const char* floor);
// Both of the above, the ratio last.
int reportMedians(const char* name, const std::map<std::string, std::vector<double>>& sides, const char* ours,
                  const char* floor);

}  // namespace bench
