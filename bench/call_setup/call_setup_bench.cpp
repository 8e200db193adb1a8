// Times 200 sequential calls (INVITE to the connected event, then BYE to its answer) from our
// agent to a sipp callee on the loopback, against sipp's own caller making the same 200 calls to
// the same callee (its response time 1 runs from the INVITE to the BYE's answer). Both sides must
// complete every call. Prints each side's time per call and, last, the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "peers/sipp_peer.h"
#include "sipua/play_loader.h"
#include "sipua/sip_api_impl.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int calls = 200;
constexpr int rounds = 3;  // the best of these is taken for each side (the machine is shared)

std::string scenario(const char* name) { return std::string(CALL_SETUP_SCENARIOS) + "/" + name; }

// A sipp callee that grants one registration and answers every call; stopped with its peer.
peers::sipp_peer callee() {
    return peers::sipp_peer(scenario("callee.xml"), "", {"-m", std::to_string(2 * calls + 1)}, false);
}

// The next event of `kind` within a second; false when another or none came.
bool expect_event(sipua::sip_api_impl& api, int kind) {
    sipua::sip_event event{};
    const auto limit = Clock::now() + 1s;
    while (Clock::now() < limit) {
        if (api.get_event(&event, 100)) return event.kind == kind;
    }
    return false;
}

// Our agent's milliseconds for the calls, or a negative value when one did not complete.
double our_calls(uint16_t port) {
    sipua::sip_api_impl api;
    const sipua::sip_start_config config{0, nullptr};
    if (!api.start(&config)) return -1;
    const sipua::sip_account account{"alice", "s3cret", 0, 0, "127.0.0.1", port, 3600};
    const uint32_t line = api.register_account(&account);
    if (line == 0 || !expect_event(api, sipua::SIP_EVENT_REGISTERED)) return -1;
    const auto started = Clock::now();
    for (int i = 0; i < calls; ++i) {
        const uint32_t call = api.dial(line, "100", 1);
        if (call == 0 || !expect_event(api, sipua::SIP_EVENT_RINGING) ||
            !expect_event(api, sipua::SIP_EVENT_CONNECTED) || !api.hangup(call))
            return -1;
        // The session is removed once the BYE was answered.
        const auto limit = Clock::now() + 2s;
        while (api.get_session_info(call) != nullptr) {
            if (Clock::now() > limit) return -1;
            std::this_thread::sleep_for(50us);
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    api.stop();
    return ms;
}

// sipp's caller's milliseconds for the calls from its response-time file (one row a call: the
// time since its start when the BYE's answer came, and the call's response time), or a negative
// value when it did not complete them all.
double sipp_calls(const std::string& callee_address, const std::string& folder) {
    peers::sipp_peer caller(scenario("caller.xml"), callee_address,
                            {"-m", std::to_string(calls), "-l", "1", "-r", "10000", "-trace_rtt", "-rtt_freq", "1"},
                            false);
    if (!caller.started() || caller.wait_exit(60s) != 0) {
        std::fprintf(stderr, "sipp's caller failed: %s\n", caller.output().c_str());
        return -1;
    }
    std::vector<double> ends, durations;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("caller_", 0) != 0 || name.find("_rtt.csv") == std::string::npos) continue;
        std::ifstream in(entry.path());
        std::string row;
        std::getline(in, row);  // the column names
        while (std::getline(in, row)) {
            double end = 0, duration = 0;
            if (std::sscanf(row.c_str(), "%lf;%lf", &end, &duration) == 2) {
                ends.push_back(end);
                durations.push_back(duration);
            }
        }
        in.close();
        std::filesystem::remove(entry.path());
    }
    if (int(ends.size()) != calls) {
        std::fprintf(stderr, "sipp's caller reported %zu calls\n", ends.size());
        return -1;
    }
    // From the first INVITE to the last BYE's answer.
    return ends.back() - (ends.front() - durations.front());
}

}  // namespace

int main() {
    char folder[] = "/tmp/call-setup-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
    static sipua::play_loader play;
    if (!play.load(PLAY_FOLDER)) std::fprintf(stderr, "no play library in %s: no codecs offered\n", PLAY_FOLDER);

    double ours = 0, theirs = 0;
    for (int round = 0; round < rounds; ++round) {
        peers::sipp_peer uas = callee();
        if (!uas.started()) return 1;
        const double our_ms = our_calls(uas.port());
        const double sipp_ms = sipp_calls(uas.address(), folder);
        if (our_ms < 0 || sipp_ms <= 0) {
            std::fprintf(stderr, "round %d: a call did not complete (ours %.1f, sipp %.1f)\n", round, our_ms,
                         sipp_ms);
            return 1;
        }
        std::printf("round %d: ours %.3f ms/call, sipp %.3f ms/call\n", round, our_ms / calls, sipp_ms / calls);
        ours = round == 0 ? our_ms : std::min(ours, our_ms);
        theirs = round == 0 ? sipp_ms : std::min(theirs, sipp_ms);
    }
    std::filesystem::remove_all(folder);
    std::printf("ours: %.3f ms per call\nsipp: %.3f ms per call\n", ours / calls, theirs / calls);
    std::printf("ratio call_setup: %.2f\n", ours / theirs);
    return 0;
}
