#include "bench_rounds.h"

#include <bench_median.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {
namespace {

// The standard output of one run of `program`, or nothing when it failed.
std::optional<std::string> outputOf(const std::vector<std::string>& command) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    ssize_t got;
    while (spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) output.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

}  // namespace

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
