#include "bench_rounds.h"

#include <bench_median.h>
#include <child_output.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

namespace bench {

std::optional<int> roundArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--round") == 0) return std::atoi(argv[i + 1]);
    return std::nullopt;
}

bool timesFloorFirst(int round) {
    return round % 2 == 1;
}

void inTurn(int round, const std::function<void()>& ours, const std::function<void()>& floor) {
    if (timesFloorFirst(round)) {
        floor();
        ours();
    } else {
        ours();
        floor();
    }
}

void printSide(const char* side, double seconds) {
    std::printf("side %s %.9f\n", side, seconds);
    std::fflush(stdout);
}

std::optional<Rounds> runRounds(const char* self, int rounds, const std::vector<std::string>& arguments) {
    Rounds result;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::string> command{self, "--round", std::to_string(round)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto output = outputOf(command);
        if (!output) {
            std::fprintf(stderr, "round %d failed\n", round);
            return std::nullopt;
        }
        std::istringstream lines(*output);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string tag, side;
            double seconds = 0;
            if (!(words >> tag >> side >> seconds) || tag != "side") continue;
            result.sides[side].push_back(seconds);
            (timesFloorFirst(round) ? result.floorFirst : result.oursFirst)[side].push_back(seconds);
        }
    }
    return result;
}

void printMedians(const Rounds& rounds) {
    const auto turnMedian = [](const std::map<std::string, std::vector<double>>& turn, const std::string& side) {
        const auto samples = turn.find(side);
        return samples == turn.end() ? std::pair<double, std::size_t>{0, 0}
                                     : std::pair{median(samples->second) * 1000, samples->second.size()};
    };
    for (const auto& [side, samples] : rounds.sides) {
        const auto [floorFirst, floorFirstRounds] = turnMedian(rounds.floorFirst, side);
        const auto [oursFirst, oursFirstRounds] = turnMedian(rounds.oursFirst, side);
        std::printf("%s: median %.1f ms of %zu rounds (floor first %.1f ms of %zu, ours first %.1f ms of %zu)\n",
                    side.c_str(), median(samples) * 1000, samples.size(), floorFirst, floorFirstRounds, oursFirst,
                    oursFirstRounds);
    }
}

int reportMedians(const char* name, const Rounds& rounds, const char* ours, const char* floor) {
    printMedians(rounds);
    return printRatio(name, rounds, ours, floor);
}

int printRatio(const char* name, const Rounds& rounds, const char* ours, const char* floor) {
    const auto& sides = rounds.sides;
    const auto oursSide = sides.find(ours);
    const auto floorSide = sides.find(floor);
    if (oursSide == sides.end() || floorSide == sides.end() || oursSide->second.size() != floorSide->second.size() ||
        median(floorSide->second) <= 0) {
        std::fprintf(stderr, "the rounds did not time both sides\n");
        return 1;
    }
    std::printf("ratio %s: %.2f\n", name, median(oursSide->second) / median(floorSide->second));
    return 0;
}

}  // namespace bench
