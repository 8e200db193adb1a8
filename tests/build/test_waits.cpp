#include "test_waits.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <string_view>

#include "include_layers.h"
#include "source_text.h"

namespace fs = std::filesystem;

namespace test_waits {

namespace {

// The guard itself: its poll and the watcher of a stuck step.
constexpr std::string_view guard_folder = "tests/support/fixtures/hang_guard/";

// A wait or a sleep the scan does not count: a part of its line's text in a file. A wait for a
// state never goes here.
struct Exception {
    std::string_view file;
    std::string_view line;
};

// Where the time is itself the input, each with its reason.
constexpr Exception time_as_input[] = {
    // The sleeper the unread marks take: the product's own pause, driven by the case.
    {"tests/plugins/talkpane/core/unread_test.cpp", "set_sleeper("},
    // A thread that holds its step past the floor: what the stuck-step guard must see through.
    {"tests/sdk/services/pool_exit_test.cpp", "sleep_for(hang_guard::kFloor)"},
    // A commit as slow as a slow disk's, and a completion held open a little: the load under test.
    {"tests/sdk/services/im/send_burst_test.cpp", "sleep_for(std::chrono::milliseconds(10))"},
    {"tests/sdk/services/long_connection_request_test.cpp", "this_thread::yield()"},
    // A worker's end that takes a while: what the shutdown must wait for.
    {"tests/sdk/services/task_pool_test.cpp", "sleep_for(30ms)"},
    // The events' and semaphores' own time-outs are what these cases check.
    {"tests/platform/winport/sync_test.cpp", ".wait_for(20ms)"},
    {"tests/platform/winport/sync_test.cpp", ".wait_for(10ms)"},
    // A helper thread's pace between two looks at its stop, not a wait for a state.
    {"tests/ferlo_main/host/net_watcher_test.cpp", "stop.wait_for(std::chrono::milliseconds(1))"},
    {"tests/ferlo_main/login/main_session_test.cpp", "stop.wait_for(1ms)"},
    {"tests/meeting_engine/meeting_line_test.cpp", "session_event().wait_for(5ms)"},
    // A head start given to the other thread; the cases hold whichever thread runs first.
    {"tests/sdk/database/tables/database_concurrency_test.cpp", "wait_for(kHeadStart)"},
    // The fake peer's own time-out for a sender that never connects, as the real one has.
    {"tests/support/fakes/peerfile/fake_peerfile.cpp", "wait_for(guard, kConnectWait"},
    // A fuzz input's window of playback, not a test's wait.
    {"tests/fuzz/harness/media_files_fuzz.cpp", "std::chrono::milliseconds(300)"},
    // Media and clocks paced in real time: the devices' threads run between the steps.
    {"tests/meeting_engine/audio_devices_test.cpp", "sleep_for(6ms)"},
    {"tests/meeting_engine/audio_devices_test.cpp", "sleep_for(2ms)"},
    {"tests/sipua/relay_session_test.cpp", "sleep_for(5ms)"},
    {"tests/sipua/rtp_session_test.cpp", "sleep_for(2ms)"},
    {"tests/meeting_engine/rtmp_test.cpp", "sleep_for(40ms)"},
    // An answer held while the program ends, until its objects are gone or long enough that they
    // would be: the end may wait for the answer's thread, so the hold must run out by itself.
    {"tests/component/svcbridge/sdk_not_started_test.cpp", "sleep_for(std::chrono::milliseconds(1))"},
    // The pace of a wait's pings, within the wait's guarded deadline.
    {"tests/programs/two_clients/x_events.cpp", "clock::now() + kPingAgainAfter"},
};

bool excepted(const std::string& file, const std::string& line) {
    const auto matches = [&](const Exception& e) { return file == e.file && line.find(e.line) != std::string::npos; };
    return std::any_of(std::begin(time_as_input), std::end(time_as_input), matches);
}

// The position of the bracket that closes the one at `open` ((, { or [), or npos.
std::size_t closing(const std::string& code, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) return i;
        }
    }
    return std::string::npos;
}

std::size_t skip_space(const std::string& code, std::size_t at) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    return at;
}

// A loop statement (its header and body) or a lambda's body: the reach of a poll's step.
struct Region {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::vector<Region> regions_of(const std::string& code) {
    std::vector<Region> regions;
    static const std::regex loop(R"(\b(for|while)\s*\()");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), loop); it != std::sregex_iterator(); ++it) {
        const std::size_t begin = static_cast<std::size_t>(it->position());
        const std::size_t header_end = closing(code, begin + static_cast<std::size_t>(it->length()) - 1);
        if (header_end == std::string::npos) continue;
        const std::size_t body = skip_space(code, header_end + 1);
        std::size_t end = code[body] == '{' ? closing(code, body) : std::string::npos;
        if (code[body] != '{') {
            int depth = 0;
            for (std::size_t i = body; i < code.size() && end == std::string::npos; ++i) {
                if (code[i] == '(' || code[i] == '{') ++depth;
                if (code[i] == ')' || code[i] == '}') --depth;
                if (depth <= 0 && code[i] == ';') end = i;
            }
        }
        if (end != std::string::npos) regions.push_back({begin, end});
    }
    static const std::regex do_loop(R"(\bdo\s*\{)");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), do_loop); it != std::sregex_iterator(); ++it) {
        const std::size_t begin = static_cast<std::size_t>(it->position());
        const std::size_t body_end = closing(code, begin + static_cast<std::size_t>(it->length()) - 1);
        if (body_end == std::string::npos) continue;
        const std::size_t tail = code.find(';', body_end);
        regions.push_back({begin, tail == std::string::npos ? body_end : tail});
    }
    static const std::regex lambda(
        R"(\[[^\[\]]*\]\s*(\((?:[^()]|\([^()]*\))*\))?\s*(mutable\s*)?(noexcept\s*)?(->\s*[\w:<>]+\s*)?\{)");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), lambda); it != std::sregex_iterator(); ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length()) - 1;
        const std::size_t end = closing(code, open);
        if (end != std::string::npos) regions.push_back({static_cast<std::size_t>(it->position()), end});
    }
    return regions;
}

std::optional<Region> innermost(const std::vector<Region>& regions, std::size_t at) {
    std::optional<Region> found;
    for (const Region& r : regions) {
        if (r.begin <= at && at <= r.end && (!found || r.end - r.begin < found->end - found->begin)) found = r;
    }
    return found;
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// The arguments of the call whose parenthesis opens at `open`, split at its own commas.
std::vector<std::string> arguments(const std::string& code, std::size_t open) {
    const std::size_t close = closing(code, open);
    std::vector<std::string> found;
    if (close == std::string::npos) return found;
    int depth = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open + 1; i < close; ++i) {
        const char c = code[i];
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') --depth;
        if (depth == 0 && c == ',') {
            found.push_back(trimmed(code.substr(start, i - start)));
            start = i + 1;
        }
    }
    found.push_back(trimmed(code.substr(start, close - start)));
    return found;
}

// A limit written as a duration of its own: a literal (10s), a chrono value (seconds(5)) or a
// named constant (kWaitLimit); zero is a look, no wait.
bool own_limit(const std::string& argument) {
    if (argument.find("hang_guard::") != std::string::npos) return false;
    static const std::regex literal(R"(^\d[\d']*\s*(h|min|s|ms|us|ns)$)");
    static const std::regex made(
        R"(^(std\s*::\s*)?(chrono\s*::\s*)?(hours|minutes|seconds|milliseconds|microseconds|nanoseconds)\s*\((.*)\)$)");
    static const std::regex constant(R"(^(\w+::)*k[A-Z]\w*$)");
    static const std::regex zero(R"(^0+\s*\w*$)");
    std::smatch match;
    if (std::regex_match(argument, literal)) return !std::regex_match(argument, zero);
    if (std::regex_match(argument, match, made)) return trimmed(match[4].str()).find_first_not_of('0') != std::string::npos;
    return std::regex_match(argument, constant);
}

int line_at(const std::string& code, std::size_t at) {
    return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::string line_text(const std::string& text, int number) {
    std::size_t start = 0;
    for (int i = 1; i < number && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return "";
    return text.substr(start, text.find('\n', start) - start);
}

// A `for` loop with a condition of its own (not `for (;;)` nor a range): its steps are counted.
bool counted(const std::string& region) {
    static const std::regex counted_for(R"(^for\s*\([^;()]*(\([^()]*\)[^;()]*)*;\s*[^;\s])");
    return std::regex_search(region, counted_for);
}

void scan(const std::string& file, const std::string& text, std::vector<std::string>& found) {
    const std::string code = source_text::code_only(text);
    const auto add = [&](std::size_t at, const std::string& what) {
        const int line = line_at(code, at);
        if (!excepted(file, line_text(text, line))) found.push_back(file + ":" + std::to_string(line) + ": " + what);
    };

    static const std::regex deadline(R"(\b\w*(clock|Clock)\w*\s*::\s*now\s*\(\s*\)\s*\+)");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), deadline); it != std::sregex_iterator(); ++it) {
        const std::size_t after = static_cast<std::size_t>(it->position() + it->length());
        const std::size_t end = code.find_first_of(";{", after);
        if (code.substr(after, end - after).find("hang_guard::") == std::string::npos)
            add(static_cast<std::size_t>(it->position()), "a deadline not taken through hang_guard::limit");
    }

    static const std::regex limited(R"(\b(wait_for|wait_until|try_lock_for|try_lock_until|try_acquire_for)\s*\()");
    static const std::regex identifier(R"(^[A-Za-z_]\w*$)");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), limited); it != std::sregex_iterator(); ++it) {
        const std::size_t open = static_cast<std::size_t>(it->position() + it->length()) - 1;
        const std::vector<std::string> args = arguments(code, open);
        std::string limit;
        if (args.size() == 1) limit = args[0];
        else if (args.size() >= 2 && std::regex_match(args[0], identifier)) limit = args[1];
        if (own_limit(limit))
            add(static_cast<std::size_t>(it->position()), (*it)[1].str() + " with a limit of its own (" + limit + ")");
    }

    static const std::regex sleep(
        R"(\b(sleep_for|sleep_until|usleep|nanosleep|msleep|qSleep|qWait)\s*\(|\bthis_thread\s*::\s*yield\s*\(|(^|[^\w.>])::\s*sleep\s*\()");
    static const std::regex clock_read(R"(\bnow\s*\(\s*\)|\.elapsed\s*\(|\bhasExpired\s*\(|\bremainingTime\s*\()");
    const std::vector<Region> regions = regions_of(code);
    for (auto it = std::sregex_iterator(code.begin(), code.end(), sleep); it != std::sregex_iterator(); ++it) {
        const std::size_t at = static_cast<std::size_t>(it->position());
        const std::optional<Region> region = innermost(regions, at);
        if (!region) {
            add(at, "a fixed sleep, no wait for a state");
            continue;
        }
        const std::string reach = code.substr(region->begin, region->end - region->begin);
        if (counted(reach) && !std::regex_search(reach, clock_read))
            add(at, "a poll that gives up after a count of steps, not through the hang guard");
    }
}
}  // namespace

std::vector<std::string> waits_off_the_guard(const fs::path& root) {
    std::vector<std::string> found;
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        if (!file.starts_with("tests/") || file.starts_with(guard_folder)) continue;
        scan(file, source_text::read_text(root / path), found);
    }
    return found;
}

}  // namespace test_waits
