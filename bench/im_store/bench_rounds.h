#pragma once

// A store benchmark's rounds, each a fresh process of the program itself (the SDK is one per
// process, and a sign-in is paid once per process): the parent starts the program again with
// "--round <n>" for every round and reads the "<side> <seconds>" lines each round prints. A
// round that fails, or whose two sides did not do the same work, fails the whole run.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The round's number when the program was started as one round.
std::optional<int> roundArgument(int argc, char** argv);

// Whether round `round` times the floor before our side. The rounds take turns: the side timed
// second finds the code and the data warm and the processor's boost spent by the first.
bool timesFloorFirst(int round);

// Runs round `round`'s two sides, each whole, in that round's turn.
void inTurn(int round, const std::function<void()>& ours, const std::function<void()>& floor);

// One round's result, on standard output for the parent.
void printSide(const char* side, double seconds);

// Each side's seconds over the rounds: all of them, and apart by which side went first.
struct Rounds {
    std::map<std::string, std::vector<double>> sides;
    std::map<std::string, std::vector<double>> floorFirst;
    std::map<std::string, std::vector<double>> oursFirst;
};

// Runs `rounds` rounds of the program at `self` (with `arguments` after "--round <n>"); the
// seconds of each side over the rounds, or nothing when a round failed.
std::optional<Rounds> runRounds(const char* self, int rounds, const std::vector<std::string>& arguments = {});

// Prints each side's median over the rounds, and over the rounds of each turn.
void printMedians(const Rounds& rounds);
// Prints "ratio <name>: <x>": the median of `ours` over the median of `floor`. Returns the
// program's exit status.
int printRatio(const char* name, const Rounds& rounds, const char* ours, const char* floor);
// Both of the above, the ratio last.
int reportMedians(const char* name, const Rounds& rounds, const char* ours, const char* floor);

}  // namespace bench
