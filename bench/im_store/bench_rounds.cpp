#include "bench_rounds.h"

#include <bench_median.h>
#include <child_output.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace bench {

std::optional<int> roundArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--round") == 0) return std::atoi(argv[i + 1]);
    return std::nullopt;
}

void printSide(const char* side, double seconds) {
    std::printf("side %s %.9f\n", side, seconds);
    std::fflush(stdout);
}

std::optional<std::map<std::string, std::vector<double>>> runRounds(const char* self, int rounds,
                                                                     const std::vector<std::string>& arguments) {
    std::map<std::string, std::vector<double>> sides;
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
            if (words >> tag >> side >> seconds && tag == "side") sides[side].push_back(seconds);
        }
    }
    return sides;
}

void printMedians(const std::map<std::string, std::vector<double>>& sides) {
    for (const auto& [side, samples] : sides)
        std::printf("%s: median %.1f ms of %zu rounds\n", side.c_str(), median(samples) * 1000, samples.size());
}

int reportMedians(const char* name, const std::map<std::string, std::vector<double>>& sides, const char* ours,
                  const char* floor) {
    printMedians(sides);
    return printRatio(name, sides, ours, floor);
}

int printRatio(const char* name, const std::map<std::string, std::vector<double>>& sides, const char* ours,
               const char* floor) {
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
